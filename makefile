# Build the engine with make alone (no CMake, no network), as testing farms do:
#
#   make -j                          ./varnok, Release
#   make -j EXE=name CXX=clang++     ./name, built with clang++
#   make clean                       remove the objects and the binary
#
# CMake (see README) builds the same engine and also the tests. Objects go to
# build-make/<compiler>/, so builds with different compilers do not mix.

EXE ?= varnok
CXX ?= g++

# CXXFLAGS and LDFLAGS from the command line or the environment are added last.
OPTIMIZE = -O3 -DNDEBUG
WARNINGS = -Wall -Wextra
STD = -std=c++20 -I.
LIBS = -pthread

SOURCES := $(wildcard core/*.cpp eval/*.cpp search/*.cpp) $(wildcard uci/*.cpp)
OBJ_DIR := build-make/$(subst /,_,$(CXX))
OBJECTS := $(patsubst %.cpp,$(OBJ_DIR)/%.o,$(SOURCES))

.PHONY: all clean
all: $(EXE)

$(EXE): $(OBJECTS)
	$(CXX) $(OPTIMIZE) $(CXXFLAGS) $(LDFLAGS) -o $@ $(OBJECTS) $(LIBS)

$(OBJ_DIR)/%.o: %.cpp
	@mkdir -p $(dir $@)
	$(CXX) $(STD) $(OPTIMIZE) $(WARNINGS) $(CXXFLAGS) -MMD -MP -c $< -o $@

clean:
	rm -rf build-make $(EXE)

-include $(OBJECTS:.o=.d)
