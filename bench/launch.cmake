# game-host's launch, timed as a whole process (its own main: the programs to time come after the flags).
if(TARGET game-host)
  add_executable(bench_launch launch.cpp)
  target_link_libraries(bench_launch PRIVATE benchmark::benchmark)
  target_compile_definitions(bench_launch PRIVATE GAME_HOST="$<TARGET_FILE:game-host>")
  add_dependencies(bench_launch game-host)
endif()
