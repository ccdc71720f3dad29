# The X11 driver: a module of its own (liblexmend_x11.so beside the
# platform library), loaded at run time when LEXMEND_UI=x11 is chosen, so
# the program and the checking library need no X libraries otherwise.
pkg_check_modules(LEXMEND_XFT IMPORTED_TARGET x11 xft fontconfig)
if(LEXMEND_XFT_FOUND)
  file(GLOB X11_DRIVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/x11/*.cpp)
  add_library(lexmend_x11 MODULE ${X11_DRIVER_SOURCES})
  target_link_libraries(lexmend_x11 PRIVATE lexmend_platform PkgConfig::LEXMEND_XFT)
  set_target_properties(lexmend_x11 PROPERTIES PREFIX "lib" OUTPUT_NAME lexmend_x11)
  install(TARGETS lexmend_x11 LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/lexmend)
else()
  message(WARNING "libx11-dev, libxft-dev or libfontconfig-dev missing: no X11 driver is built")
endif()
