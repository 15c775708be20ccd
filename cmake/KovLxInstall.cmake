# The installed package: the seven libraries of the system (component
# "libraries"), the stand-ins of the host libraries they link against
# (component "host"), their public headers under include/kovlx, the
# documents under share/doc/KovLx, and the package configuration that gives
# find_package(KovLx) the KovLx:: targets.
#
#   cmake --install <build> --prefix <prefix>                          everything
#   cmake --install <build> --prefix <prefix> --component libraries    the seven alone
#   cmake --install <build> --prefix <prefix> --component host         the stand-ins alone
#
# Each component installs the shared headers of include/kov its headers
# include, so that either compiles alone. A parent project that builds this
# tree with add_subdirectory turns the install rules off with KOV_INSTALL=OFF.
include(CMakePackageConfigHelpers)

set(KOV_DELIVERABLES KovLxSystem KovLxMaths KovLxProcedural WobGRPT ZylAPIAccess ZylImport ZylExport)
set(KOV_HOST_STANDINS LxSysCOMD KovSysGroup KovPlatform KovCdbEntity KovLxGeometry KovLxTopology KovLxgUtilities
    KovUdbBase VexioWob ZylAPI KovDrafting)
set(KOV_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/kovlx)
set(KOV_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/KovLx)
set(KOV_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/KovLx)

foreach(t ${KOV_DELIVERABLES} ${KOV_HOST_STANDINS})
  # Versioned files with a soname of the major version; the headers are
  # C++20 and found under one folder once installed. Installed, the
  # libraries find each other beside themselves.
  set_target_properties(${t} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
                                        INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
  target_include_directories(${t} PUBLIC $<INSTALL_INTERFACE:${KOV_INSTALL_INCLUDEDIR}>)
  target_compile_features(${t} PUBLIC cxx_std_20)
  # The names a parent project that builds this one with add_subdirectory
  # uses, the same as those of the installed package.
  add_library(KovLx::${t} ALIAS ${t})
endforeach()

# Code that reads the shared data blocks is position-independent code
# (kov/shareddata.h): every user of the libraries gets -fPIC with them.
target_compile_options(LxSysCOMD INTERFACE -fPIC)

if(NOT KOV_INSTALL)
  return()
endif()

# One export set a component: the libraries' targets name the stand-ins'
# as KovLx:: targets, which a host that brings its own host libraries
# defines in their place (KovLxConfig.cmake).
foreach(component libraries host)
  if(component STREQUAL "libraries")
    set(targets ${KOV_DELIVERABLES})
    set(export KovLxTargets)
  else()
    set(targets ${KOV_HOST_STANDINS})
    set(export KovLxHostTargets)
  endif()
  foreach(t ${targets})
    get_target_property(dirs ${t} KOV_HEADER_DIRS)
    if(dirs)
      foreach(d ${dirs})
        install(DIRECTORY ${d}/ DESTINATION ${KOV_INSTALL_INCLUDEDIR} COMPONENT ${component}
                FILES_MATCHING PATTERN "*.h")
      endforeach()
    endif()
  endforeach()
  install(TARGETS ${targets} EXPORT ${export}
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${component} NAMELINK_COMPONENT ${component})
  install(EXPORT ${export} NAMESPACE KovLx:: DESTINATION ${KOV_INSTALL_CMAKEDIR} COMPONENT ${component})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/kov DESTINATION ${KOV_INSTALL_INCLUDEDIR} COMPONENT ${component}
          FILES_MATCHING PATTERN "*.h")
endforeach()

# The documents a host reads: the README and docs/ with the libraries, each
# stand-in's README with the stand-ins.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${KOV_INSTALL_DOCDIR} COMPONENT libraries)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${KOV_INSTALL_DOCDIR} COMPONENT libraries
        FILES_MATCHING PATTERN "*.md")
foreach(t ${KOV_HOST_STANDINS})
  get_target_property(src ${t} SOURCE_DIR)
  if(EXISTS ${src}/README.md)
    install(FILES ${src}/README.md DESTINATION ${KOV_INSTALL_DOCDIR}/host RENAME ${t}.md COMPONENT host)
  endif()
endforeach()

# The configuration goes with the libraries; the stand-ins' export file
# beside it, when the host component is installed there too.
set(KOV_PACKAGE_HOST_LIBRARIES ${KOV_HOST_STANDINS})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KovLxConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/KovLxConfig.cmake INSTALL_DESTINATION ${KOV_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KovLxConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KovLxConfig.cmake ${PROJECT_BINARY_DIR}/KovLxConfigVersion.cmake
        DESTINATION ${KOV_INSTALL_CMAKEDIR} COMPONENT libraries)
