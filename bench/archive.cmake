# Unpacking format A blocks (LZH, LZSS) against zlib's inflate and memcpy of the same bytes.
add_executable(unpack_bench ${CMAKE_CURRENT_LIST_DIR}/unpack_bench.cpp)
target_link_libraries(unpack_bench PRIVATE archive vvpack_core ZLIB::ZLIB benchmark::benchmark)
