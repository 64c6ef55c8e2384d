if(TARGET game AND TARGET nd_driver AND TARGET nd_host_runner AND TARGET nd::assets)
  nd_bench(days days.cpp LIBS game nd_driver nd_host_runner nd::assets)
endif()
