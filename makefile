# Build the engine with make alone (no CMake, no network), as testing farms do:
#
#   make -j                          ./varnok, Release
#   make -j EXE=name CXX=clang++     ./name, built with clang++
#   make -j POPCNT=1                 bits counted with the POPCNT instruction (build tag POPCNT)
#   make -j WERROR=1                 compiler warnings are errors (as in CI; any target)
#   make -j EXE=varnok.exe CXX=x86_64-w64-mingw32-g++-posix
#                                    Windows x86-64, statically linked (also with POPCNT=1)
#   make -j EXE=varnok-arm64 CXX=aarch64-linux-gnu-g++
#                                    Linux ARM64 (also with POPCNT=1)
#   make wasm                        WebAssembly with Debian's emscripten: varnok.js, varnok.wasm
#                                    and varnok.worker.js (threads; `node varnok.js` runs it), and
#                                    varnok-single.js and varnok-single.wasm (one thread, for pages
#                                    without SharedArrayBuffer; `node varnok-single.js`); EMXX=em++
#   make package                     the npm package packages/varnok-wasm/ with those files,
#                                    and its tarball (npm pack) in release/
#   make web                         the page web/dist/ (play and analyse in a browser), with
#                                    its libraries from npm (web/package-lock.json); serve it
#                                    with `node web/serve.mjs [port]`
#   make release                     what users download, in release/: Linux x86-64 (plain and
#                                    POPCNT), Linux ARM64, Linux 32-bit ARM (armhf), Windows
#                                    x86-64 (plain and POPCNT) and the WebAssembly files with the
#                                    npm package, each checked under wine, qemu or node
#                                    (tests/platform_test.py), with SHA256SUMS; then
#   make release-again               builds them once more and compares them with SHA256SUMS
#   make pgo                         profile-guided: instrumented build, `bench` for the
#                                    profile, then the final build (takes EXE=, CXX=, POPCNT=1)
#   make clean                       remove the objects and the binary
#
# CMake (see README) builds the same engine and also the tests. Objects go to
# build-make/<compiler>[-popcnt][-pgo]/, so different builds do not mix.

EXE ?= varnok
CXX ?= g++

IS_CLANG := $(shell $(CXX) --version 2>/dev/null | grep -q clang && echo 1)
# The machine the compiler builds for, such as x86_64-linux-gnu,
# x86_64-w64-mingw32 or aarch64-linux-gnu.
TARGET := $(shell $(CXX) -dumpmachine 2>/dev/null)
IS_X86 := $(if $(filter x86_64% i686% i386%,$(TARGET)),1)
IS_WINDOWS := $(if $(findstring mingw,$(TARGET)),1)

# CXXFLAGS and LDFLAGS from the command line or the environment are added last.
OPTIMIZE = -O3 -DNDEBUG
# The warnings of the CMake build too; WERROR=1 (CI) makes them errors.
WARNINGS = -Wall -Wextra -Wshadow -Wmissing-declarations
ifeq ($(WERROR),1)
  WARNINGS += -Werror
endif
# The version, said once in CMakeLists.txt (project).
VERSION := $(shell grep -o 'varnok VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f3)
STD = -std=c++20 -I. -DVARNOK_VERSION=\"$(VERSION)\"
LIBS = -pthread
# Windows: one .exe that needs no DLL of the compiler's (libstdc++, libgcc,
# libwinpthread), only those of Windows itself.
ifeq ($(IS_WINDOWS),1)
  LIBS += -static
  # No link time in the file's header (nor in its checksum): the same sources
  # and compiler give the same bytes.
  LIBS += -Wl,--no-insert-timestamp
endif

# Link-time optimisation: the hot calls cross source files (search, move
# generation, evaluation).
ifeq ($(IS_CLANG),1)
  OPTIMIZE += -flto
else
  OPTIMIZE += -flto=auto
endif

VARIANT := $(subst /,_,$(CXX))
# On x86 the instruction has to be switched on; ARM64 counts with its vector
# unit's CNT in every build, and the tag says the processor is checked for it.
ifeq ($(POPCNT),1)
  OPTIMIZE += $(if $(IS_X86),-mpopcnt) -DVARNOK_POPCNT=1
  VARIANT := $(VARIANT)-popcnt
endif

# A POPCNT release file names the file to take on a processor without the
# instruction (FALLBACK_FILE, set by the release target); its objects are kept
# apart from those of other builds.
ifneq ($(FALLBACK_FILE),)
  OPTIMIZE += -DVARNOK_FALLBACK_FILE='"$(FALLBACK_FILE)"'
  VARIANT := $(VARIANT)-release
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

# Files of one build only, by their names: *_threaded.cpp or *_single.cpp
# (the WebAssembly build without threads), and *_native.cpp or *_wasm.cpp,
# *_wasm_*.cpp (the WebAssembly builds, their host and the Hash they offer).
# CMake chooses the same way.
ALL_SOURCES := $(wildcard core/*.cpp eval/*.cpp search/*.cpp uci/*.cpp)
NATIVE_ONLY := %_native.cpp
WASM_ONLY := %_wasm.cpp %_wasm_threaded.cpp %_wasm_single.cpp
SINGLE_ONLY := %_single.cpp
THREADED_ONLY := %_threaded.cpp
SOURCES := $(filter-out $(WASM_ONLY) $(SINGLE_ONLY),$(ALL_SOURCES))
OBJECTS := $(patsubst %.cpp,$(OBJ_DIR)/%.o,$(SOURCES))

.PHONY: all clean pgo wasm package web release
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

# WebAssembly. The engine runs in threads of its own (main too, so that the
# JavaScript event loop stays free to pass input and output, see
# uci/wasm_host.js); the memory grows with Hash up to 2 GB. It starts small
# (32 MB, room for the stacks and records) so that the start-up table comes
# from grown memory, which is zero and stays unwritten until searches use it
# (core/large_pages_wasm.cpp). It runs under node
# and in a web worker, the two places that can host an engine that blocks.
#
# The single build has no threads, for the pages that cannot share memory
# (not cross-origin isolated): built from the *_single.cpp files, it searches
# on the command loop's thread, which lets the event loop run now and then
# (emscripten_sleep, hence ASYNCIFY, with room for the locals of the deepest
# line) to hear its input. Threads stays 1.
EMXX ?= em++
WASM_DIR := build-make/wasm
WASM_OBJECTS := $(patsubst %.cpp,$(WASM_DIR)/%.o,$(filter-out $(NATIVE_ONLY) $(SINGLE_ONLY),$(ALL_SOURCES)))
WASM_FLAGS = -O3 -DNDEBUG -flto -pthread
WASM_MEMORY = -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sMAXIMUM_MEMORY=2147483648
WASM_LINK = -sENVIRONMENT=node,worker -sPROXY_TO_PTHREAD -sEXIT_RUNTIME=1 -sPTHREAD_POOL_SIZE=4 $(WASM_MEMORY) \
  -sEXPORTED_RUNTIME_METHODS=ccall -Wno-pthreads-mem-growth --pre-js uci/wasm_host.js
SINGLE_DIR := build-make/wasm-single
SINGLE_OBJECTS := $(patsubst %.cpp,$(SINGLE_DIR)/%.o,$(filter-out $(NATIVE_ONLY) $(THREADED_ONLY),$(ALL_SOURCES)))
SINGLE_FLAGS = -O3 -DNDEBUG -flto
SINGLE_LINK = -sENVIRONMENT=node,worker -sASYNCIFY -sASYNCIFY_STACK_SIZE=1048576 -sTOTAL_STACK=8388608 \
  -sEXIT_RUNTIME=1 $(WASM_MEMORY) --pre-js uci/wasm_host.js
# Debian's emscripten finds its JavaScript modules (acorn) there.
wasm: export NODE_PATH := $(if $(NODE_PATH),$(NODE_PATH):)/usr/share/nodejs

wasm: varnok.js varnok-single.js

# The threads' script learns to talk through a port (uci/wasm_thread_host.js).
varnok.js: $(WASM_OBJECTS) uci/wasm_host.js uci/wasm_thread_host.js
	$(EMXX) $(WASM_FLAGS) $(CXXFLAGS) $(LDFLAGS) $(WASM_LINK) -o $@ $(WASM_OBJECTS)
	cat uci/wasm_thread_host.js varnok.worker.js > varnok.worker.js.part && mv varnok.worker.js.part varnok.worker.js

$(WASM_DIR)/%.o: %.cpp
	@mkdir -p $(dir $@)
	$(EMXX) $(STD) $(WASM_FLAGS) $(WARNINGS) $(CXXFLAGS) -MMD -MP -c $< -o $@

varnok-single.js: $(SINGLE_OBJECTS) uci/wasm_host.js
	$(EMXX) $(SINGLE_FLAGS) $(CXXFLAGS) $(LDFLAGS) $(SINGLE_LINK) -o $@ $(SINGLE_OBJECTS)

$(SINGLE_DIR)/%.o: %.cpp
	@mkdir -p $(dir $@)
	$(EMXX) $(STD) $(SINGLE_FLAGS) $(WARNINGS) $(CXXFLAGS) -MMD -MP -c $< -o $@

# The npm package: the WebAssembly files beside its module (packages/varnok-wasm/).
# Its package.json and the page's take their version from VERSION here (npm
# wants three numbers), the rest of the file as it stands; its limits.mjs the
# most search threads from the engine's MAX_THREADS.
MAX_THREADS := $(shell grep -o 'MAX_THREADS = [0-9]*' search/search_state.h | cut -d' ' -f3)
set_version = sed -i '0,/"version": /s/"version": "[^"]*"/"version": "$(VERSION).0"/' $(1)
PACKAGE := packages/varnok-wasm
# The files of the two WebAssembly builds; the package and the page take every
# varnok* file that this puts beside the package's module.
WASM_FILES := varnok.js varnok.wasm varnok.worker.js varnok-single.js varnok-single.wasm
package: wasm
	cp $(WASM_FILES) LICENSE $(PACKAGE)/
	$(call set_version,$(PACKAGE)/package.json)
	printf '// Made by make package from search/search_state.h.\nexport const MAX_THREADS = %s;\n' $(MAX_THREADS) \
	  > $(PACKAGE)/limits.mjs
	mkdir -p release
	cd $(PACKAGE) && npm pack --silent --pack-destination ../../release

# The page: static files in web/dist/, the engine from the package.
web: package
	$(call set_version,web/package.json)
	cd web && npm ci --no-audit --no-fund --silent
	node web/build.mjs

# Release files. The Linux ones are linked statically too, so that they run
# on any distribution; ARM64 ships the POPCNT build (CNT is part of Advanced
# SIMD, which Linux on ARM64 takes for granted), 32-bit ARM (armhf: Raspberry
# Pi OS 32-bit) the plain one. Each is checked on its platform: the bench
# count, a UCI session and the answers to bad input. A POPCNT file names the
# plain one in its refusal. The same commit and compilers give the same bytes
# (release-again checks it).
RELEASE := release/varnok-$(VERSION)
WINDOWS_CXX ?= x86_64-w64-mingw32-g++-posix
ARM64_CXX ?= aarch64-linux-gnu-g++
ARMHF_CXX ?= arm-linux-gnueabihf-g++
WINE ?= $(firstword $(wildcard /usr/lib/wine/wine64) wine)
QEMU_ARM64 ?= qemu-aarch64
QEMU_ARMHF ?= qemu-arm
CHECK = python3 tests/platform_test.py --reference $(RELEASE)-linux-x86-64 --
FALLBACK = FALLBACK_FILE=$(notdir $(RELEASE))-$(1)
# The archive's entries in name order, with the time of the commit (or of 1
# January 1970 outside a git checkout) and no owner, and gzip without a time.
SOURCE_TIME := $(or $(shell git log -1 --format=%ct 2>/dev/null),0)
TAR_SAME = tar --sort=name --mtime=@$(SOURCE_TIME) --owner=0 --group=0 --numeric-owner --mode=a+rX,go-w
# wine keeps its prefix (its Windows folders and registry) in the build folder.
release-checks release-again: export WINEPREFIX := $(abspath build-make/wine)

release:
	rm -rf release build-make/wasm build-make/wasm-single build-make/*-release $(WASM_FILES)
	mkdir -p release
	$(MAKE) release-files
	$(MAKE) --output-sync=target release-checks
	rm -rf $(RELEASE)-wasm
	cd release && sha256sum varnok-* > SHA256SUMS
	ls -l release

.PHONY: release-files release-again
release-files:
	$(MAKE) EXE=$(RELEASE)-linux-x86-64 CXX=g++ LDFLAGS=-static
	$(MAKE) EXE=$(RELEASE)-linux-x86-64-popcnt CXX=g++ POPCNT=1 LDFLAGS=-static $(call FALLBACK,linux-x86-64)
	$(MAKE) EXE=$(RELEASE)-linux-arm64 CXX=$(ARM64_CXX) POPCNT=1 LDFLAGS=-static
	$(MAKE) EXE=$(RELEASE)-linux-armhf CXX=$(ARMHF_CXX) LDFLAGS=-static
	$(MAKE) EXE=$(RELEASE)-windows-x86-64.exe CXX=$(WINDOWS_CXX)
	$(MAKE) EXE=$(RELEASE)-windows-x86-64-popcnt.exe CXX=$(WINDOWS_CXX) POPCNT=1 \
	  $(call FALLBACK,windows-x86-64.exe)
	$(MAKE) wasm
	rm -rf $(RELEASE)-wasm
	mkdir -p $(RELEASE)-wasm
	cp $(WASM_FILES) LICENSE $(RELEASE)-wasm/
	$(MAKE) package
	$(TAR_SAME) -C release -cf - varnok-$(VERSION)-wasm | gzip -n -9 > $(RELEASE)-wasm.tar.gz

# The release files once more from the same objects: every link again (where
# link-time optimisation compiles and a time stamp would be written), the
# archive and the package packed again; then every file compared with
# SHA256SUMS.
release-again:
	rm -f release/varnok-* $(WASM_FILES)
	$(MAKE) release-files
	rm -rf $(RELEASE)-wasm
	cd release && sha256sum -c SHA256SUMS

# The checks of the release files, independent of each other (make -j runs
# them side by side, the longest first; each prints its lines when it is
# done). The two Windows checks run one after the other: two engines ending at
# once under one wine server come back killed now and then (status -9), which
# Windows itself does not do.
RELEASE_CHECKS := check-armhf check-arm64 check-windows check-wasm-single check-wasm check-linux check-linux-popcnt
.PHONY: release-checks $(RELEASE_CHECKS)
release-checks: $(RELEASE_CHECKS)
check-linux:
	$(CHECK) $(RELEASE)-linux-x86-64
check-linux-popcnt:
	$(CHECK) $(RELEASE)-linux-x86-64-popcnt
check-arm64:
	$(CHECK) $(QEMU_ARM64) $(RELEASE)-linux-arm64
check-armhf:
	$(CHECK) $(QEMU_ARMHF) $(RELEASE)-linux-armhf
check-windows:
	WINEDEBUG=-all $(CHECK) $(WINE) $(RELEASE)-windows-x86-64.exe
	WINEDEBUG=-all $(CHECK) $(WINE) $(RELEASE)-windows-x86-64-popcnt.exe
check-wasm:
	$(CHECK) node $(RELEASE)-wasm/varnok.js
check-wasm-single:
	$(subst --reference,--one-thread --reference,$(CHECK)) node $(RELEASE)-wasm/varnok-single.js

clean:
	rm -rf build-make $(EXE) $(WASM_FILES) release web/dist $(addprefix $(PACKAGE)/,$(WASM_FILES) LICENSE limits.mjs)

-include $(OBJECTS:.o=.d) $(WASM_OBJECTS:.o=.d) $(SINGLE_OBJECTS:.o=.d)
