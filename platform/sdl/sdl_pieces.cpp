// Cutting a quad along the edges of a picture's pieces. Each triangle of
// the quad is cut first into the columns of pieces it covers, then each
// column's part into rows; every part keeps the screen position, colour and
// texel coordinate of its corners interpolated exactly as the device would
// across the whole triangle, so the parts show the same pixels the whole
// quad would.
#include "platform/sdl/sdl_pieces.h"

#include <algorithm>
#include <cmath>

namespace {

// A triangle cut by the two lines of a column and the two of a row has at
// most 3 + 2 + 2 corners.
constexpr int most_cut_corners = 7;

constexpr int across = 0;  // texel coordinate axes
constexpr int down = 1;

// A corner while it is cut: screen position, colour channels 0..255 and the
// texel coordinate over the whole picture.
struct Corner {
    float x, y;
    float r, g, b, a;
    float t[2];
};

// The fixed order in which the ends of a segment are taken.
bool comes_first(const Corner& p, const Corner& q) {
    if (p.t[across] != q.t[across]) return p.t[across] < q.t[across];
    if (p.t[down] != q.t[down]) return p.t[down] < q.t[down];
    if (p.x != q.x) return p.x < q.x;
    return p.y < q.y;
}

// Where the segment p-q meets the line t[axis] = line. Worked out from the
// segment's ends in the fixed order, so the two pieces on either side of
// the line get the very same point, whichever way round their outlines run:
// no pixel along a cut is drawn twice or left out.
Corner crossing(const Corner& p, const Corner& q, int axis, float line) {
    const int p_first = comes_first(p, q);
    const Corner& a = p_first ? p : q;
    const Corner& b = p_first ? q : p;
    const float s = (line - a.t[axis]) / (b.t[axis] - a.t[axis]);
    Corner c;
    c.x = a.x + (b.x - a.x) * s;
    c.y = a.y + (b.y - a.y) * s;
    c.r = a.r + (b.r - a.r) * s;
    c.g = a.g + (b.g - a.g) * s;
    c.b = a.b + (b.b - a.b) * s;
    c.a = a.a + (b.a - a.a) * s;
    c.t[axis] = line;
    c.t[1 - axis] = a.t[1 - axis] + (b.t[1 - axis] - a.t[1 - axis]) * s;
    return c;
}

// The band low <= t[axis] <= high; a side the picture ends at is not cut
// (has_low or has_high 0), so coordinates past the picture's edge stay
// with the edge piece.
struct Band {
    int axis;
    int has_low;
    float low;
    int has_high;
    float high;
};

// Cuts a convex outline to the band: its corners inside, and where its
// sides cross the band's lines. A convex outline of n corners keeps at most
// n + 2. Returns the number of corners written.
int cut(const Corner* in, int count, const Band& band, Corner* out) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const Corner& a = in[i];
        const Corner& b = in[(i + 1) % count];
        const float ta = a.t[band.axis];
        const float tb = b.t[band.axis];
        if ((!band.has_low || ta >= band.low) && (!band.has_high || ta <= band.high)) out[kept++] = a;
        const int meets_low = band.has_low && ((ta < band.low && tb > band.low) || (ta > band.low && tb < band.low));
        const int meets_high =
            band.has_high && ((ta < band.high && tb > band.high) || (ta > band.high && tb < band.high));
        // Along a -> b the line met first comes first.
        if (tb > ta) {
            if (meets_low) out[kept++] = crossing(a, b, band.axis, band.low);
            if (meets_high) out[kept++] = crossing(a, b, band.axis, band.high);
        } else {
            if (meets_high) out[kept++] = crossing(a, b, band.axis, band.high);
            if (meets_low) out[kept++] = crossing(a, b, band.axis, band.low);
        }
    }
    return kept;
}

Uint8 channel(float value) {
    return static_cast<Uint8>(std::lround(std::min(255.0f, std::max(0.0f, value))));
}

// Draws one part from its piece, whose top-left texel is (left, top) of the
// picture.
void draw_part(SDL_Renderer* renderer, const PiecePlace& piece, const Corner* part, int count, float left,
               float top) {
    if (count < 3) return;
    SDL_Vertex v[most_cut_corners];
    int fan[(most_cut_corners - 2) * 3];
    for (int i = 0; i < count; ++i) {
        v[i].position.x = part[i].x;
        v[i].position.y = part[i].y;
        v[i].color.r = channel(part[i].r);
        v[i].color.g = channel(part[i].g);
        v[i].color.b = channel(part[i].b);
        v[i].color.a = channel(part[i].a);
        v[i].tex_coord.x = (part[i].t[across] - left + float(piece.x)) / float(piece.texture_width);
        v[i].tex_coord.y = (part[i].t[down] - top + float(piece.y)) / float(piece.texture_height);
    }
    for (int i = 0; i + 2 < count; ++i) {
        fan[i * 3] = 0;
        fan[i * 3 + 1] = i + 1;
        fan[i * 3 + 2] = i + 2;
    }
    SDL_RenderGeometry(renderer, piece.texture, v, count, fan, (count - 2) * 3);
}

// The pieces from first to last (inclusive) that texel coordinates from
// low to high reach, on an axis of `count` pieces of `size` texels.
void piece_range(float low, float high, int size, int count, int* first, int* last) {
    *first = std::min(count - 1, std::max(0, static_cast<int>(std::floor(low / size))));
    *last = std::min(count - 1, std::max(*first, static_cast<int>(std::ceil(high / size)) - 1));
}

}  // namespace

PieceGrid pieces_grid(int width, int height, int largest_width, int largest_height) {
    PieceGrid grid;
    grid.width = width;
    grid.height = height;
    grid.piece_width = std::max(1, std::min(width, largest_width));
    grid.piece_height = std::max(1, std::min(height, largest_height));
    grid.columns = std::max(1, (width + grid.piece_width - 1) / grid.piece_width);
    grid.rows = std::max(1, (height + grid.piece_height - 1) / grid.piece_height);
    return grid;
}

void pieces_draw_quad(SDL_Renderer* renderer, const PieceGrid& grid, const PiecePlace* pieces,
                      const SDL_Vertex quad[4]) {
    Corner corners[4];
    float low[2] = {0, 0}, high[2] = {0, 0};
    for (int i = 0; i < 4; ++i) {
        Corner& c = corners[i];
        c.x = quad[i].position.x;
        c.y = quad[i].position.y;
        c.r = quad[i].color.r;
        c.g = quad[i].color.g;
        c.b = quad[i].color.b;
        c.a = quad[i].color.a;
        c.t[across] = quad[i].tex_coord.x * static_cast<float>(grid.width);
        c.t[down] = quad[i].tex_coord.y * static_cast<float>(grid.height);
        for (int axis = 0; axis < 2; ++axis) {
            low[axis] = i == 0 ? c.t[axis] : std::min(low[axis], c.t[axis]);
            high[axis] = i == 0 ? c.t[axis] : std::max(high[axis], c.t[axis]);
        }
    }
    int first_column, last_column, first_row, last_row;
    piece_range(low[across], high[across], grid.piece_width, grid.columns, &first_column, &last_column);
    piece_range(low[down], high[down], grid.piece_height, grid.rows, &first_row, &last_row);

    static const int triangles[2][3] = {{0, 1, 2}, {1, 2, 3}};
    for (const auto& corner_of : triangles) {
        const Corner triangle[3] = {corners[corner_of[0]], corners[corner_of[1]], corners[corner_of[2]]};
        for (int column = first_column; column <= last_column; ++column) {
            const float left = static_cast<float>(column * grid.piece_width);
            const float right = static_cast<float>(std::min(grid.width, (column + 1) * grid.piece_width));
            const Band columns = {across, column > 0, left, column < grid.columns - 1, right};
            Corner in_column[most_cut_corners];
            const int column_count = cut(triangle, 3, columns, in_column);
            if (column_count < 3) continue;
            for (int row = first_row; row <= last_row; ++row) {
                const PiecePlace& piece = pieces[row * grid.columns + column];
                if (!piece.texture) continue;  // no visible texel: drawing it would change nothing
                const float top = static_cast<float>(row * grid.piece_height);
                const float bottom = static_cast<float>(std::min(grid.height, (row + 1) * grid.piece_height));
                const Band rows = {down, row > 0, top, row < grid.rows - 1, bottom};
                Corner part[most_cut_corners];
                const int count = cut(in_column, column_count, rows, part);
                draw_part(renderer, piece, part, count, left, top);
            }
        }
    }
}
