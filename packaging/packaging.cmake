# The game as a Linux program: the window's icon, the install layout and
# the Debian package.
#   cmake --install build [--prefix DIR] [--strip]
#     bin/quennary, bin/quennary-fullscreen    the two programs (game_windowed, game_fullscreen)
#     share/quennary/{res,stage,ranking}/      the data, with the fresh ranking
#     share/applications/, share/metainfo/     the desktop entry and the AppStream metadata
#     share/icons/hicolor/NxN/apps/            the icon, 16 to 256 pixels
#     share/man/man6/                          the manual page
#   (cd build && cpack -G DEB)                 build/quennary_<version>_<arch>.deb, installed under /usr
# The programs find their data beside themselves first (the build folder),
# then through the relative path from bin/ to share/quennary, so an install
# can be moved as a whole.
include(GNUInstallDirs)

set(QUENNARY_VERSION 1.0.0)
set(QUENNARY_APP_ID org.quennary.Quennary)
set(QUENNARY_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(QUENNARY_DESKTOP_OUT ${CMAKE_BINARY_DIR}/desktop)
set(QUENNARY_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/quennary)
file(MAKE_DIRECTORY ${QUENNARY_DESKTOP_OUT})

file(RELATIVE_PATH QUENNARY_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/quennary)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/platform/sdl/sdl_files.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS QUENNARY_DATA_FROM_BIN="${QUENNARY_DATA_FROM_BIN}")

# ---------------------------------------------------------------- icon
# The program icon's text picture (the Windows build's icon 102) drawn at
# the sizes of the icon theme, and at 64 pixels into a header that the
# SDL window compiles in.
set(QUENNARY_ICON_PICTURE ${CMAKE_SOURCE_DIR}/platform/win32/icon/quennary_icon.txt)
set(QUENNARY_ICON_SIZES 16 32 48 64 128 256)
set(QUENNARY_WINDOW_ICON_SIZE 64)
add_executable(quennary-make-icon ${CMAKE_SOURCE_DIR}/platform/win32/icon/make_icon.cpp)
set(QUENNARY_ICON_PNGS)
foreach(size ${QUENNARY_ICON_SIZES})
  set(png ${QUENNARY_DESKTOP_OUT}/icon-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND quennary-make-icon ${QUENNARY_ICON_PICTURE} --png ${size} ${png}
    DEPENDS quennary-make-icon ${QUENNARY_ICON_PICTURE}
    COMMENT "Drawing the ${size} px icon" VERBATIM)
  list(APPEND QUENNARY_ICON_PNGS ${png})
endforeach()
set(QUENNARY_WINDOW_ICON ${QUENNARY_DESKTOP_OUT}/quennary_icon_pixels.h)
add_custom_command(OUTPUT ${QUENNARY_WINDOW_ICON}
  COMMAND quennary-make-icon ${QUENNARY_ICON_PICTURE} --pixels ${QUENNARY_WINDOW_ICON_SIZE} ${QUENNARY_WINDOW_ICON}
  DEPENDS quennary-make-icon ${QUENNARY_ICON_PICTURE}
  COMMENT "Drawing the window icon" VERBATIM)
target_sources(quennary_sdl PRIVATE ${QUENNARY_WINDOW_ICON})
target_include_directories(quennary_sdl PRIVATE ${QUENNARY_DESKTOP_OUT})

# ---------------------------------------------------------------- manual
set(QUENNARY_MAN_PAGES)
foreach(page quennary.6 quennary-fullscreen.6)
  set(gz ${QUENNARY_DESKTOP_OUT}/${page}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND gzip -9 -n -c ${QUENNARY_PACKAGING_DIR}/${page} > ${gz}
    DEPENDS ${QUENNARY_PACKAGING_DIR}/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND QUENNARY_MAN_PAGES ${gz})
endforeach()

add_custom_target(quennary_desktop_files ALL DEPENDS ${QUENNARY_ICON_PNGS} ${QUENNARY_MAN_PAGES})

# ---------------------------------------------------------------- install
# The build folder keeps the programs' own names; installed they take the
# names a player types.
install(PROGRAMS $<TARGET_FILE:game_windowed> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME quennary)
install(PROGRAMS $<TARGET_FILE:game_fullscreen> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME quennary-fullscreen)
# Programs installed by file are stripped here when asked (cmake --install
# --strip, and cpack).
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program quennary quennary-fullscreen)
      execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
    endforeach()
  endif()")
# Exactly the files the asset rules make (nothing a test or a player left
# in the build folder), and the ranking nobody has played.
install(FILES ${QUENNARY_ART_OUTPUTS} ${QUENNARY_SOUND_OUTPUTS} ${QUENNARY_MUSIC_OUTPUTS}
  DESTINATION ${QUENNARY_DATA_INSTALL_DIR}/res)
install(FILES ${QUENNARY_STAGE_OUTPUTS} DESTINATION ${QUENNARY_DATA_INSTALL_DIR}/stage)
install(DIRECTORY ${QUENNARY_FRESH_RANKING_DIR}/ranking/ DESTINATION ${QUENNARY_DATA_INSTALL_DIR}/ranking
  FILES_MATCHING PATTERN "*.txt")
install(FILES ${QUENNARY_PACKAGING_DIR}/${QUENNARY_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUENNARY_PACKAGING_DIR}/${QUENNARY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${QUENNARY_ICON_SIZES})
  install(FILES ${QUENNARY_DESKTOP_OUT}/icon-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${QUENNARY_APP_ID}.png)
endforeach()
install(FILES ${QUENNARY_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# ---------------------------------------------------------------- Debian package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quennary)
set(CPACK_PACKAGE_VERSION ${QUENNARY_VERSION})
set(CPACK_PACKAGE_CONTACT "Quennary maintainers <maintainers@quennary.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle platformer where every death leaves a corpse to build with")
set(CPACK_PACKAGE_DESCRIPTION "Guide a small figure through twenty one-screen stages to the coffin at
the end of each. Every death leaves a corpse that falls, stacks and becomes
a platform; from the start area a corpse can be burned away or frozen in
mid-air. Fewer corpses give more stars, and a whole run's score enters a
ten-place ranking.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries' packages come from dpkg-shlibdeps; the Japanese
# font draws every caption, and without a SoundFont the music is silent.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-japanese-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "timgm6mb-soundfont | sf2-soundfont-gm | sf3-soundfont-gm")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
