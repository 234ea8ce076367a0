# The front door. `make run` and `make test` install what is missing,
# configure, build, and then run the simulator or every test.

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# libFuzzer comes with clang; name another one (clang-15, ...) here.
FUZZ_CC    ?= clang
FUZZ_CXX   ?= clang++
# ccache, where it is installed, makes rebuilds in fresh trees quick.
LAUNCHER   := $(shell command -v ccache >/dev/null 2>&1 && echo -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# Every Debian package the build, the tests and the run need.
PACKAGES = cmake make g++ pkg-config qt6-base-dev libgl-dev libgtest-dev libbenchmark-dev \
           libpng-dev fonts-nanum xvfb xauth clang libclang-rt-dev valgrind dpkg-dev file ccache python3

.PHONY: all deps configure build run test test-normal test-asan fuzz bench specimen install package clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; \
	  elif command -v sudo >/dev/null 2>&1; then SUDO="sudo"; \
	  else echo "error: missing packages:$$missing; run as root or install sudo, then retry" >&2; exit 1; fi; \
	  $$SUDO apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq --no-install-recommends $$missing \
	    || { echo "error: could not install:$$missing" >&2; exit 1; }; \
	fi

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(LAUNCHER) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(ASAN_BUILD) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Debug -DLCDSIM_SANITIZE=ON -DLCDSIM_BENCH=OFF

# libFuzzer wants clang; this configuration builds only the fuzz targets.
$(FUZZ_BUILD)/CMakeCache.txt: | deps
	CC=$(FUZZ_CC) CXX=$(FUZZ_CXX) cmake -S . -B $(FUZZ_BUILD) $(LAUNCHER) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLCDSIM_FUZZ=ON

configure: $(BUILD)/CMakeCache.txt

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@./tools/run-simulator.sh $(BUILD)

test-normal: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-asan: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# Each fuzz target runs for a few seconds (LCDSIM_FUZZ_SECONDS) from the
# seed corpus in fuzz/corpus/.
fuzz: deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS)

test: test-normal test-asan fuzz

# The simulator, lcdsim-render and liblcdsim (header, libraries, CMake
# package, lcdsim.pc) under PREFIX.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A .deb of all of it in $(BUILD), its dependencies declared.
package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	./$(BUILD)/bench/lcdsim_bench

# PNG sheets of all 2350 syllables and the ASCII table, 1:1 and enlarged.
specimen: build
	./tools/specimen.sh $(BUILD)/render/lcdsim-render $(BUILD)/specimen

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
