// D3DX 9 bound at run time: the library is looked for once, at the first
// texture or font, and never imported, so a Windows without the DirectX
// runtime still starts the game.
#include "platform/win32/win32_d3dx.h"

namespace {

const char d3dx_library[] = "d3dx9_43.dll";

enum LookUp { NotLookedUp = 0, Found = 1, Missing = 2 };
int looked_up = NotLookedUp;
int allowed = 1;
D3dxEntries entries = {nullptr, nullptr};

void look_up() {
    looked_up = Missing;
    HMODULE library = LoadLibraryA(d3dx_library);
    if (!library) return;
    entries.create_texture_from_file_in_memory_ex =
        reinterpret_cast<D3dxCreateTextureFromFileInMemoryEx>(reinterpret_cast<void*>(
            GetProcAddress(library, "D3DXCreateTextureFromFileInMemoryEx")));
    entries.create_font = reinterpret_cast<D3dxCreateFontW>(
        reinterpret_cast<void*>(GetProcAddress(library, "D3DXCreateFontW")));
    // Half a library is no library: both roads are used together.
    if (entries.create_texture_from_file_in_memory_ex && entries.create_font) {
        looked_up = Found;
        return;
    }
    entries.create_texture_from_file_in_memory_ex = nullptr;
    entries.create_font = nullptr;
    FreeLibrary(library);
}

}  // namespace

const D3dxEntries* win32_d3dx() {
    if (!allowed) return nullptr;
    if (looked_up == NotLookedUp) look_up();
    return looked_up == Found ? &entries : nullptr;
}

void win32_d3dx_allow(int allow) { allowed = allow ? 1 : 0; }
