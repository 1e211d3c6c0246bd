#pragma once
// The text sources of the asset tools (effect recipes, scores) are read a
// line at a time: the comment cut off, then the words split at blanks.
#include <sstream>
#include <string>
#include <vector>

// Cuts the comment off a line. A comment starts at a '#' that begins a
// word, so a note such as "C#5" keeps its sharp.
inline void text_cut_comment(std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            line.erase(i);
            return;
        }
    }
}

// The words of a line, split at blanks (spaces, tabs, a line end's CR).
inline std::vector<std::string> text_words(const std::string& line) {
    std::istringstream split(line);
    std::vector<std::string> words;
    for (std::string word; split >> word;) words.push_back(word);
    return words;
}
