if(TARGET game AND TARGET nd_driver AND TARGET nd::assets)
  nd_bench(book book.cpp LIBS game nd_driver nd::assets)
endif()
