# Build the engine with make alone (no CMake, no network), as testing farms do:
#
#   make -j                          ./varnok, Release
#   make -j EXE=name CXX=clang++     ./name, built with clang++
#   make -j POPCNT=1                 bits counted with the POPCNT instruction (build tag POPCNT)
#   make pgo                         profile-guided: instrumented build, `bench` for the
#                                    profile, then the final build (takes EXE=, CXX=, POPCNT=1)
#   make clean                       remove the objects and the binary
#
# CMake (see README) builds the same engine and also the tests. Objects go to
# build-make/<compiler>[-popcnt][-pgo]/, so different builds do not mix.

EXE ?= varnok
CXX ?= g++

IS_CLANG := $(shell $(CXX) --version 2>/dev/null | grep -q clang && echo 1)

# CXXFLAGS and LDFLAGS from the command line or the environment are added last.
OPTIMIZE = -O3 -DNDEBUG
WARNINGS = -Wall -Wextra
STD = -std=c++20 -I.
LIBS = -pthread

# Link-time optimisation: the hot calls cross source files (search, move
# generation, evaluation).
ifeq ($(IS_CLANG),1)
  OPTIMIZE += -flto
else
  OPTIMIZE += -flto=auto
endif

VARIANT := $(subst /,_,$(CXX))
ifeq ($(POPCNT),1)
  OPTIMIZE += -mpopcnt -DVARNOK_POPCNT=1
  VARIANT := $(VARIANT)-popcnt
endif

# Profile-guided phases, set by the pgo target: generate, then use. Both phases
# compile into the same object folder, where the profile is kept.
ifneq ($(PGO),)
  VARIANT := $(VARIANT)-pgo
endif
OBJ_DIR := build-make/$(VARIANT)
PROFILE := $(abspath $(OBJ_DIR))/profile
ifeq ($(PGO),generate)
  ifeq ($(IS_CLANG),1)
    OPTIMIZE += -fprofile-instr-generate=$(PROFILE)/%p.profraw
  else
    OPTIMIZE += -fprofile-generate=$(PROFILE)
  endif
endif
ifeq ($(PGO),use)
  ifeq ($(IS_CLANG),1)
    OPTIMIZE += -fprofile-instr-use=$(PROFILE)/merged.profdata
  else
    OPTIMIZE += -fprofile-use=$(PROFILE) -fprofile-partial-training -Wno-missing-profile
  endif
endif

SOURCES := $(wildcard core/*.cpp eval/*.cpp search/*.cpp) $(wildcard uci/*.cpp)
OBJECTS := $(patsubst %.cpp,$(OBJ_DIR)/%.o,$(SOURCES))

.PHONY: all clean pgo
all: $(EXE)

$(EXE): $(OBJECTS)
	$(CXX) $(OPTIMIZE) $(CXXFLAGS) $(LDFLAGS) -o $@ $(OBJECTS) $(LIBS)

$(OBJ_DIR)/%.o: %.cpp
	@mkdir -p $(dir $@)
	$(CXX) $(STD) $(OPTIMIZE) $(WARNINGS) $(CXXFLAGS) -MMD -MP -c $< -o $@

# The profile comes from one run of `bench`, which searches positions of every
# phase of the game. The objects are rebuilt from scratch in each phase.
pgo:
	rm -rf build-make/$(VARIANT)-pgo
	$(MAKE) EXE=$(EXE) CXX=$(CXX) POPCNT=$(POPCNT) PGO=generate
	$(abspath $(EXE)) bench > /dev/null
ifeq ($(IS_CLANG),1)
	llvm-profdata merge -output=build-make/$(VARIANT)-pgo/profile/merged.profdata build-make/$(VARIANT)-pgo/profile/*.profraw
endif
	find build-make/$(VARIANT)-pgo -name '*.o' -delete
	rm -f $(EXE)
	$(MAKE) EXE=$(EXE) CXX=$(CXX) POPCNT=$(POPCNT) PGO=use

clean:
	rm -rf build-make $(EXE)

-include $(OBJECTS:.o=.d)
