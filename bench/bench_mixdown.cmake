# A playlist mixed down to a WAV file by the mixdown routine, beside ffmpeg's acrossfade chain and
# Liquidsoap on the same files, and the bare decoding of the files.
trevalon_benchmark(bench_mixdown ${CMAKE_CURRENT_LIST_DIR}/bench_mixdown.cpp
  LINKS trevalon_module_mixdown trevalon_module_core Qt6::Core)
