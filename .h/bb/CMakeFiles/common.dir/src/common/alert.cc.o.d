CMakeFiles/common.dir/src/common/alert.cc.o: \
 /work/main/src/common/alert.cc /usr/include/stdc-predef.h \
 /work/main/src/common/alert.h /work/main/src/common/texts.h \
 /work/main/src/platform/console.h
