# cmake --install: the shared library (with SONAME and version), the public
# header, a pkg-config file, a CMake package giving yaxen::yaxen, and the
# relocatable unit objects in a folder named by architecture.
include(CMakePackageConfigHelpers)

if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86|i.86|AMD64")
  set(YAXEN_OBJECT_ARCH i386)
else()
  set(YAXEN_OBJECT_ARCH ${CMAKE_SYSTEM_PROCESSOR})
endif()

install(TARGETS yaxen_shared EXPORT yaxenTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/api/YXYaxenAPI.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${YAXEN_OBJECT_DIR}/
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/yaxen/objects/${YAXEN_OBJECT_ARCH}
  FILES_MATCHING PATTERN "*.o")

set(YAXEN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/yaxen)
install(EXPORT yaxenTargets NAMESPACE yaxen:: DESTINATION ${YAXEN_CMAKE_DIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/yaxenConfig.cmake.in
  ${CMAKE_BINARY_DIR}/yaxenConfig.cmake INSTALL_DESTINATION ${YAXEN_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/yaxenConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/yaxenConfig.cmake ${CMAKE_BINARY_DIR}/yaxenConfigVersion.cmake
  DESTINATION ${YAXEN_CMAKE_DIR})

# The prefix is found from the .pc file's own place, so an install moved with
# --prefix (or as a whole) still points at itself.
file(RELATIVE_PATH YAXEN_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
configure_file(${CMAKE_SOURCE_DIR}/cmake/yaxen.pc.in ${CMAKE_BINARY_DIR}/yaxen.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/yaxen.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
