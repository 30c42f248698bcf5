CMakeFiles/common.dir/src/common/name_pattern.cc.o: \
 /work/main/src/common/name_pattern.cc /usr/include/stdc-predef.h \
 /work/main/src/common/name_pattern.h
