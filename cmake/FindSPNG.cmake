# Finds libspng as the imported target SPNG::spng: the system's library in a native build, the
# static one that scripts/build-windows makes in the Windows cross-build.
find_path(SPNG_INCLUDE_DIR spng.h)
find_library(SPNG_LIBRARY NAMES spng)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(SPNG REQUIRED_VARS SPNG_LIBRARY SPNG_INCLUDE_DIR)

if(SPNG_FOUND AND NOT TARGET SPNG::spng)
  add_library(SPNG::spng UNKNOWN IMPORTED)
  set_target_properties(SPNG::spng PROPERTIES
    IMPORTED_LOCATION "${SPNG_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${SPNG_INCLUDE_DIR}")
  if(WIN32 AND SPNG_LIBRARY MATCHES "\\.a$" AND NOT SPNG_LIBRARY MATCHES "\\.dll\\.a$")
    # A static libspng: its header must not declare the functions as DLL imports, and zlib is
    # linked after it.
    find_package(ZLIB REQUIRED)
    set_target_properties(SPNG::spng PROPERTIES
      INTERFACE_COMPILE_DEFINITIONS SPNG_STATIC
      INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
  endif()
endif()
mark_as_advanced(SPNG_INCLUDE_DIR SPNG_LIBRARY)
