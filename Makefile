# The front door. `make run` and `make test` install what is missing,
# configure, build, and then run the simulator or every test.

BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# libFuzzer comes with clang; name another one (clang-15, ...) here.
FUZZ_CC    ?= clang
FUZZ_CXX   ?= clang++
# ccache, where it is installed, makes rebuilds in fresh trees quick.
LAUNCHER   := $(shell command -v ccache >/dev/null 2>&1 && echo -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# The Debian packages each goal needs, on top of the ones before it.
# Building and running the simulator, lcdsim-render and liblcdsim (the
# simulator's Korean labels need a Korean font, and Qt's own dialogs their
# Korean translations):
RUN_PACKAGES   = cmake make g++ pkg-config qt6-base-dev libgl-dev libpng-dev fonts-nanum \
                 qt6-translations-l10n
# the benchmarks, and callgrind for bench/callgrind.sh:
BENCH_PACKAGES = $(RUN_PACKAGES) libbenchmark-dev valgrind
# the libFuzzer targets (clang's run time holds libFuzzer and the sanitizers):
FUZZ_PACKAGES  = cmake make g++ pkg-config libpng-dev clang libclang-rt-dev
# the man pages and the Debian packages (python3-lcdsim among them):
PACKAGE_PACKAGES = $(RUN_PACKAGES) help2man debhelper dh-python python3-dev dpkg-dev fakeroot lintian
# every test: GoogleTest, the benchmarks and fuzzers built and run, the
# screenshots under a virtual X server, the README's commands, the packages,
# the X bitmaps and netpbm that the XBM and PNG readers are checked against,
# the Python package (its module needs python3-dev) under pytest with numpy
# and Pillow, so that none of its tests is skipped; the firmware text kit
# built for an ATmega328P and a Cortex-M and run there under simavr and qemu;
# ccache, since the tests build the same sources more than once.
TEST_PACKAGES  = $(sort $(RUN_PACKAGES) $(BENCH_PACKAGES) $(FUZZ_PACKAGES) $(PACKAGE_PACKAGES) \
                   libgtest-dev xvfb xauth python3 python3-dev python3-pytest python3-numpy python3-pil \
                   xbitmaps netpbm libtsan2 \
                   gcc-avr avr-libc simavr gcc-arm-none-eabi libnewlib-arm-none-eabi qemu-system-arm \
                   ccache)

.PHONY: all deps deps-run deps-test deps-bench deps-fuzz deps-package configure build run \
        test test-normal test-asan test-tsan test-package test-install test-readme fuzz bench specimen \
        install uninstall \
        package clean

all: build

# Installs the missing ones of $(1) with apt (as root, or through sudo). On a
# machine without apt, or without the right to use it, it names them and
# goes on: CMake then says what it could not find.
define install_packages
@if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then \
  echo "note: no apt here; if the build stops for something missing, install the equivalents of these Debian packages: $(1)"; \
  exit 0; \
fi; \
missing=""; \
for p in $(1); do \
  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
done; \
[ -z "$$missing" ] && exit 0; \
if [ "$$(id -u)" = 0 ]; then SUDO=""; \
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then SUDO="sudo"; \
else echo "note: missing Debian packages:$$missing; install them as root (apt-get install$$missing), going on without"; exit 0; fi; \
echo "Installing:$$missing"; \
$$SUDO apt-get update -qq && \
DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq --no-install-recommends $$missing \
  || { echo "error: could not install:$$missing" >&2; exit 1; }
endef

deps-run: ; $(call install_packages,$(RUN_PACKAGES))
deps-test: ; $(call install_packages,$(TEST_PACKAGES))
deps-bench: ; $(call install_packages,$(BENCH_PACKAGES))
deps-fuzz: ; $(call install_packages,$(FUZZ_PACKAGES))
deps-package: ; $(call install_packages,$(PACKAGE_PACKAGES))
# Everything any goal needs.
deps: deps-test

# The normal build. `make run` configures it without tests and benchmarks
# (whose libraries it does not install); `make test` and `make bench` turn
# them on in the same tree.
$(BUILD)/CMakeCache.txt: | deps-run
	cmake -S . -B $(BUILD) $(LAUNCHER) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLCDSIM_TESTS=OFF -DLCDSIM_BENCH=OFF

# $(call enable,OPTION...): turns the options on in $(BUILD) unless they are.
define enable
@for o in $(1); do grep -q "^$$o:BOOL=ON$$" $(BUILD)/CMakeCache.txt || on="$$on -D$$o=ON"; done; \
if [ -n "$$on" ]; then echo "cmake:$$on"; cmake -S . -B $(BUILD)$$on >/dev/null; fi
endef

$(ASAN_BUILD)/CMakeCache.txt: | deps-test
	cmake -S . -B $(ASAN_BUILD) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Debug -DLCDSIM_SANITIZE=ON -DLCDSIM_BENCH=OFF

# ThreadSanitizer over the core and the library: only the thread test and
# what it links are built.
$(TSAN_BUILD)/CMakeCache.txt: | deps-test
	cmake -S . -B $(TSAN_BUILD) $(LAUNCHER) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLCDSIM_TSAN=ON -DLCDSIM_BENCH=OFF

configure: deps-run $(BUILD)/CMakeCache.txt

build: deps-run $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@./tools/run-simulator.sh $(BUILD)

test-normal: deps-test $(BUILD)/CMakeCache.txt
	$(call enable,LCDSIM_TESTS LCDSIM_BENCH)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	@cat $(BUILD)/tests/fwtext/target/fwtext-report.md 2>/dev/null || true

test-asan: deps-test $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# Any report fails the test (halt_on_error).
test-tsan: deps-test $(TSAN_BUILD)/CMakeCache.txt
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target lcdsim_thread_tests
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure -R '^LcdsimThreads\.'

# Each fuzz target runs for a few seconds (LCDSIM_FUZZ_SECONDS) from the
# seed corpus in fuzz/corpus/. libFuzzer wants clang; this configuration
# builds only the fuzz targets, with FUZZ_CC and FUZZ_CXX: a tree made with
# other compilers is made again.
fuzz: deps-fuzz
	@want="$(FUZZ_CC) $(FUZZ_CXX)"; \
	if [ -f $(FUZZ_BUILD)/CMakeCache.txt ] && [ "$$(cat $(FUZZ_BUILD)/compilers 2>/dev/null)" != "$$want" ]; then \
	  echo "$(FUZZ_BUILD) was made with other compilers than $$want: configuring it again"; \
	  rm -rf $(FUZZ_BUILD); \
	fi; \
	if [ ! -f $(FUZZ_BUILD)/CMakeCache.txt ]; then \
	  CC=$(FUZZ_CC) CXX=$(FUZZ_CXX) cmake -S . -B $(FUZZ_BUILD) $(LAUNCHER) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLCDSIM_FUZZ=ON \
	    && echo "$$want" > $(FUZZ_BUILD)/compilers; \
	fi
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS)

# The packages as a user installs them, `make install` as root, and the
# README's commands as a user types them (tests/packaging/).
test-package: package
	sh tests/packaging/package_test.sh . $(BUILD) $(BUILD)/package-test

test-readme: test-normal package
	python3 tests/packaging/readme_test.py . $(BUILD) $(BUILD)/readme-test

# `make install` as root into /usr/local and `make uninstall`, in a scratch root.
test-install: test-normal
	sh tests/packaging/install_test.sh . $(BUILD) $(BUILD)/install-test

test: test-normal test-asan test-tsan fuzz test-package test-install test-readme

# The simulator, lcdsim-render, liblcdsim (header, libraries, CMake
# package, lcdsim.pc, man pages) and, where python3-dev is installed, the
# Python package (lib/python3/dist-packages/lcdsim/) under PREFIX. As root into a prefix the
# loader searches (/usr/local, /usr), ldconfig then makes the library
# known. `make uninstall` with the same PREFIX removes exactly the files
# installed and the directories the install made.
PREFIX ?= /usr/local
MANIFEST = $(BUILD)/installed$(subst /,_,$(abspath $(DESTDIR)$(PREFIX)))
STAGE    = $(abspath $(BUILD))/install-stage
install: build
	@rm -rf $(STAGE) && DESTDIR=$(STAGE) cmake --install $(BUILD) --prefix $(PREFIX) >/dev/null
	@(cd $(STAGE) && find . -mindepth 1 -type d) | sed 's|^\.||' | sort | while read -r d; do \
	  [ -d "$(DESTDIR)$$d" ] || echo "$(DESTDIR)$$d"; \
	done > $(MANIFEST).dirs; rm -rf $(STAGE)
	cmake --install $(BUILD) --prefix $(PREFIX)
	@cp $(BUILD)/install_manifest.txt $(MANIFEST).files && echo >> $(MANIFEST).files
	@lib=$$(grep '/liblcdsim\.so\.[0-9]*$$' $(MANIFEST).files | head -1); \
	if [ -z "$(DESTDIR)" ] && [ "$$(id -u)" = 0 ] && command -v ldconfig >/dev/null 2>&1; then ldconfig; fi; \
	if [ -z "$(DESTDIR)" ] && [ -n "$$lib" ] && ! ldconfig -p 2>/dev/null | grep -q " => $$lib$$"; then \
	  echo "note: the loader does not search $$(dirname $$lib); run programs with LD_LIBRARY_PATH=$$(dirname $$lib) or link them with -Wl,-rpath,$$(dirname $$lib) (see the README)"; \
	fi

uninstall:
	@[ -f $(MANIFEST).files ] || { echo "error: nothing was installed under $(DESTDIR)$(PREFIX) from $(BUILD) (no $(MANIFEST).files)" >&2; exit 1; }
	@grep -v '^$$' $(MANIFEST).files | while read -r f; do rm -fv "$$f"; done
	@sort -r $(MANIFEST).dirs | while read -r d; do rmdir "$$d" 2>/dev/null && echo "removed directory '$$d'" || true; done
	@rm -f $(MANIFEST).files $(MANIFEST).dirs
	@if [ -z "$(DESTDIR)" ] && [ "$$(id -u)" = 0 ] && command -v ldconfig >/dev/null 2>&1; then ldconfig; fi

# The Debian packages liblcdsim1, liblcdsim-dev and lcdsim (debian/), built
# from a copy of the sources in $(BUILD)/deb/ and put in $(BUILD), checked
# by lintian ($(BUILD)/lintian.txt).
package: deps-package
	JOBS=$(JOBS) ./tools/build-debs.sh . $(BUILD)

bench: deps-bench $(BUILD)/CMakeCache.txt
	$(call enable,LCDSIM_BENCH)
	cmake --build $(BUILD) -j $(JOBS)
	./$(BUILD)/bench/lcdsim_bench
	@if [ -d $(BUILD)/bench/python ]; then \
	  PYTHONPATH=$(BUILD)/python:$(BUILD)/bench/python python3 bench/python/bench_calls.py; fi

# PNG sheets of all 2350 syllables and the ASCII table, 1:1 and enlarged.
specimen: build
	./tools/specimen.sh $(BUILD)/render/lcdsim-render $(BUILD)/specimen

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
