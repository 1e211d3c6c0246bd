#pragma once
// D3DX 9 where the system has it. The library comes only with the DirectX
// end-user runtime, which a stock Windows lacks, so the programs do not
// import it: "d3dx9_43.dll" is loaded at the first use and its two entry
// points the game draws with are looked up by name. The picture files are
// read through the game's file service and handed over in memory. Without them textures
// load through the Windows Imaging Component and text is drawn through GDI
// (win32_image.cpp, win32_text.cpp), and the picture is the same.
#include <d3dx9.h>

typedef HRESULT(WINAPI* D3dxCreateTextureFromFileInMemoryEx)(IDirect3DDevice9*, const void*, UINT,
                                                             UINT, UINT, UINT, DWORD, D3DFORMAT,
                                                             D3DPOOL, DWORD, DWORD, D3DCOLOR,
                                                             D3DXIMAGE_INFO*, PALETTEENTRY*,
                                                             IDirect3DTexture9**);
typedef HRESULT(WINAPI* D3dxCreateFontW)(IDirect3DDevice9*, INT, UINT, UINT, UINT, BOOL, DWORD,
                                         DWORD, DWORD, DWORD, const WCHAR*, ID3DXFont**);

struct D3dxEntries {
    D3dxCreateTextureFromFileInMemoryEx create_texture_from_file_in_memory_ex;
    D3dxCreateFontW create_font;
};

// The entries of "d3dx9_43.dll", or null when the library or one of the
// entries is missing (or the tests turned it off). The library stays loaded
// for the rest of the process once found.
const D3dxEntries* win32_d3dx();

// For the tests: 0 makes win32_d3dx answer null as on a system without the
// runtime, 1 gives the library back where it exists. Textures and fonts
// made before keep the road they were made on.
void win32_d3dx_allow(int allowed);
