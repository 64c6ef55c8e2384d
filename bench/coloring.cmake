if(TARGET game)
  nd_bench(coloring coloring.cpp LIBS game)
endif()
