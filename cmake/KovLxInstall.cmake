# The installed package: the seven libraries of the system (component
# "libraries"), the stand-ins of the host libraries they link against
# (component "host"), their public headers under include/kovlx, and the
# package configuration that gives find_package(KovLx) the KovLx:: targets.
#
#   cmake --install <build> --prefix <prefix>                      everything
#   cmake --install <build> --prefix <prefix> --component host     the stand-ins
include(CMakePackageConfigHelpers)

set(KOV_DELIVERABLES KovLxSystem KovLxMaths KovLxProcedural WobGRPT ZylAPIAccess ZylImport ZylExport)
set(KOV_HOST_STANDINS LxSysCOMD KovSysGroup KovPlatform KovCdbEntity KovLxGeometry KovLxTopology KovLxgUtilities
    KovUdbBase VexioWob ZylAPI KovDrafting)
set(KOV_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/kovlx)
set(KOV_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/KovLx)

foreach(component libraries host)
  if(component STREQUAL "libraries")
    set(targets ${KOV_DELIVERABLES})
  else()
    set(targets ${KOV_HOST_STANDINS})
  endif()
  foreach(t ${targets})
    # Versioned files with a soname of the major version; the headers are
    # C++20 and found under one folder once installed.
    # Installed, the libraries find each other beside themselves.
    set_target_properties(${t} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
                                          INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
    target_include_directories(${t} PUBLIC $<INSTALL_INTERFACE:${KOV_INSTALL_INCLUDEDIR}>)
    target_compile_features(${t} PUBLIC cxx_std_20)
    get_target_property(dirs ${t} KOV_HEADER_DIRS)
    if(dirs)
      foreach(d ${dirs})
        install(DIRECTORY ${d}/ DESTINATION ${KOV_INSTALL_INCLUDEDIR} COMPONENT ${component}
                FILES_MATCHING PATTERN "*.h")
      endforeach()
    endif()
  endforeach()
  install(TARGETS ${targets} EXPORT KovLxTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${component} NAMELINK_COMPONENT ${component})
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/kov DESTINATION ${KOV_INSTALL_INCLUDEDIR} COMPONENT libraries
        FILES_MATCHING PATTERN "*.h")

# Code that reads the shared data blocks is position-independent code
# (kov/shareddata.h): every user of the libraries gets -fPIC with them.
target_compile_options(LxSysCOMD INTERFACE -fPIC)

# The names a parent project that builds this one with add_subdirectory
# uses, the same as those of the installed package.
foreach(t ${KOV_DELIVERABLES} ${KOV_HOST_STANDINS})
  add_library(KovLx::${t} ALIAS ${t})
endforeach()

install(EXPORT KovLxTargets NAMESPACE KovLx:: DESTINATION ${KOV_INSTALL_CMAKEDIR} COMPONENT libraries)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KovLxConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/KovLxConfig.cmake INSTALL_DESTINATION ${KOV_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KovLxConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KovLxConfig.cmake ${PROJECT_BINARY_DIR}/KovLxConfigVersion.cmake
        DESTINATION ${KOV_INSTALL_CMAKEDIR} COMPONENT libraries)
