# Quire: `make run` opens the default book, `make test` runs every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
PREFIX ?= /usr/local
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX=$(PREFIX)

.PHONY: all deps deps-build deps-deb programs build run test test-asan fuzz bench install \
        uninstall deb clean

all: build

deps:
	@scripts/install-deps.sh test

deps-build:
	@scripts/install-deps.sh build

deps-deb:
	@scripts/install-deps.sh deb

# The viewer and the generator alone, with what building needs.
programs: deps-build
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target quire quire-viewer quire-book

# Everything, tests and benchmarks included.
build: deps
	$(CONFIGURE) -DQUIRE_TESTS=ON -DQUIRE_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

# HELP.DOC is found in the current directory, so the viewer starts in books/.
run: programs
	cd books && ../$(BUILD)/quire $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Line tables are all the sanitizers' reports need; full debug information would make the
# instrumented programs larger than the 64 MB that quire-book reads of a viewer.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
	  -DQUIRE_SANITIZE=ON -DQUIRE_TESTS=ON -DQUIRE_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUIRE_FUZZ=ON -DQUIRE_TESTS=ON -DQUIRE_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets viewer_fuzz_targets
	scripts/run-fuzzers.sh $(FUZZ_BUILD)

bench: build
	scripts/run-benchmarks.sh $(BUILD)

# Installed programs are stripped; the build keeps its debug information for developers.
install: programs
	scripts/install.sh install $(BUILD) $(PREFIX)

uninstall:
	scripts/install.sh uninstall $(BUILD) $(PREFIX)

# build/deb/quire_VERSION_ARCH.deb, made from debian/ in a copy of the tree.
deb: deps-deb
	scripts/build-deb.sh $(BUILD)/deb $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
