# The merge's peak memory is counted by the playlist tests' operator new.
trevalon_benchmark(bench_playlist ${CMAKE_CURRENT_LIST_DIR}/bench_playlist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/Playlist/HeapPeak.cpp
  LINKS trevalon_module_coregui trevalon_module_playout_gui trevalon_module_playout trevalon_module_audio
        trevalon_module_core)
target_include_directories(bench_playlist PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/Playlist)
# LOAD is measured in the program itself too.
target_compile_definitions(bench_playlist PRIVATE TREVALON_PROGRAM="$<TARGET_FILE:trevalon>")
add_dependencies(bench_playlist trevalon)
