# Libraries built from Debian's sources (fetched by scripts/bootstrap.sh into third_party/)
# and header-only packages, exposed to the Windows build without /usr/include itself.

foreach(required pugixml/src/pugixml.cpp 7zip/C/7zArcIn.c)
  if(NOT EXISTS ${THIRD_PARTY_DIR}/${required})
    message(FATAL_ERROR "${THIRD_PARTY_DIR}/${required} is missing: run scripts/bootstrap.sh")
  endif()
endforeach()

# A folder that holds only the given header tree, so no Linux header leaks into the build.
function(single_header_dir out_var name source)
  set(dest ${CMAKE_BINARY_DIR}/include-${name})
  if(NOT EXISTS ${dest}/${name})
    file(COPY ${source} DESTINATION ${dest})
  endif()
  set(${out_var} ${dest} PARENT_SCOPE)
endfunction()

single_header_dir(NLOHMANN_INCLUDE nlohmann /usr/include/nlohmann)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${NLOHMANN_INCLUDE})

single_header_dir(STB_INCLUDE stb /usr/include/stb)
add_library(stb_headers INTERFACE)
target_include_directories(stb_headers SYSTEM INTERFACE ${STB_INCLUDE})

add_library(pugixml STATIC ${THIRD_PARTY_DIR}/pugixml/src/pugixml.cpp)
target_include_directories(pugixml SYSTEM PUBLIC ${THIRD_PARTY_DIR}/pugixml/src)
target_compile_options(pugixml PRIVATE -w)

# The 7z C decoder of the LZMA SDK as shipped in Debian's 7-Zip source.
set(LZMA_C ${THIRD_PARTY_DIR}/7zip/C)
set(lzma_sources)
foreach(f 7zAlloc 7zArcIn 7zBuf 7zBuf2 7zCrc 7zCrcOpt 7zDec 7zFile 7zStream Bcj2 Bra Bra86
          BraIA64 CpuArch Delta Lzma2Dec LzmaDec Ppmd7 Ppmd7Dec)
  list(APPEND lzma_sources ${LZMA_C}/${f}.c)
endforeach()
add_library(lzma_sdk STATIC ${lzma_sources})
target_include_directories(lzma_sdk SYSTEM PUBLIC ${LZMA_C})
target_compile_definitions(lzma_sdk PUBLIC Z7_PPMD_SUPPORT)
target_compile_options(lzma_sdk PRIVATE -w)

# zlib for mingw comes from Debian's libz-mingw-w64-dev inside the cross sysroot.
find_library(MINGW_ZLIB NAMES libz.a z REQUIRED)
add_library(zlib_static INTERFACE)
target_link_libraries(zlib_static INTERFACE ${MINGW_ZLIB})

# GoogleTest from Debian's sources, built for Windows.
set(GTEST_SRC /usr/src/googletest/googletest)
add_library(gtest STATIC ${GTEST_SRC}/src/gtest-all.cc)
target_include_directories(gtest SYSTEM PUBLIC ${GTEST_SRC}/include PRIVATE ${GTEST_SRC})
target_compile_options(gtest PRIVATE -w)
add_library(gtest_main STATIC ${GTEST_SRC}/src/gtest_main.cc)
target_link_libraries(gtest_main PUBLIC gtest)
target_compile_options(gtest_main PRIVATE -w)
