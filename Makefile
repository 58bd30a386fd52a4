# Convenience targets; everything goes through CMake. Each target builds
# only what it runs.
#   make run      build, convert the sample e-text (or THES=path) in RUN_DIR, load it, look up a word
#   make test     build and run every test, in a normal and a sanitizer build (needs GoogleTest)
#   make install  build the programs and install them under PREFIX (bin/, share/man/man1/, share/thes/)
#   make bench    time the three programs on the real e-text (converter, load, lookups, thes --serve)
#                 and the converter on repeated names
#   make bench-serve  the load test of thes --serve alone
#   make bench-relatedness  thes --related and WordNet's measures against human judgement
#   make axe      install axe-core from the npm registry, for the accessibility test of the pages
#   make bench-compare BASE=rev  time the converter of a revision against this one
#   make fuzz     fuzz the whole conversion for FUZZ_SECONDS (default 60)
# Each first installs from Debian's packages what the machine lacks for it
# (tools/packages says what and how).
BUILD_DIR ?= build
SAN_DIR ?= build-san
# Where the build puts every program and benchmark.
BIN = $(BUILD_DIR)/bin
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
THES ?= examples/sample.asc
RUN_DIR ?= run
PREFIX ?= /usr/local
# The programs `make install` builds; cmake --install installs each.
PROGRAMS = thes2qz

# axe-core (make axe), for the accessibility test of thes --serve's pages
# in both builds.
AXE_DIR ?= $(BUILD_DIR)/npm
AXE_CORE = -DTHES_AXE_CORE="$(abspath $(AXE_DIR))/node_modules/axe-core/axe.min.js"

# $(call packages,parts): installs what the parts need (tools/packages).
packages = tools/packages $(1)

CONFIGURE = cmake -S . -B "$(BUILD_DIR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo $(AXE_CORE)
CONFIGURE_SAN = cmake -S . -B "$(SAN_DIR)" -DCMAKE_BUILD_TYPE=Debug -DTHES_SANITIZE=ON $(AXE_CORE)
# $(call build_in,folder[,targets]): builds the targets (every one when none
# is named) in a configured build folder.
build_in = cmake --build "$(1)" -j $(JOBS)$(if $(2), --target $(2))
# $(call if_loader,targets): the targets when the build folder has
# qz2sqlite (CMake found SQLite3 there), else nothing; for a recipe, after
# the folder is configured.
if_loader = $$(grep -qx 'QZ2SQLITE:INTERNAL=ON' "$(BUILD_DIR)/CMakeCache.txt" && echo "$(1)")
# $(call if_thes,targets): the same for thes (CMake found its libraries).
if_thes = $$(grep -qx 'THES_BUILT:INTERNAL=ON' "$(BUILD_DIR)/CMakeCache.txt" && echo "$(1)")
# $(call need_tests,folder): stops unless that build has the tests.
need_tests = @grep -qx 'THES_TESTS:INTERNAL=ON' "$(1)/CMakeCache.txt" || { \
	echo "make test: GoogleTest was not found when $(1) was configured, so there are no tests to run;" \
	     "install it (Debian: apt-get install libgtest-dev) and run make test again." >&2; exit 1; }

.PHONY: all build build-san test run install clean golden bench bench-compare bench-serve bench-relatedness fuzz axe

all: build

build:
	$(call packages,build)
	$(CONFIGURE)
	$(call build_in,$(BUILD_DIR))

build-san:
	$(call packages,build)
	$(CONFIGURE_SAN)
	$(call build_in,$(SAN_DIR))

test:
	$(call packages,build test)
	@test -f "$(AXE_DIR)/node_modules/axe-core/axe.min.js" || ! command -v npm > /dev/null || \
	    $(MAKE) --no-print-directory axe > /dev/null || \
	    echo "make test: axe-core could not be installed from the npm registry: the accessibility test skips"
	$(CONFIGURE)
	$(call need_tests,$(BUILD_DIR))
	$(CONFIGURE_SAN)
	$(call need_tests,$(SAN_DIR))
	$(call build_in,$(BUILD_DIR))
	$(call build_in,$(SAN_DIR))
	ctest --test-dir "$(BUILD_DIR)" --output-on-failure -j $(JOBS)
	ctest --test-dir "$(SAN_DIR)" --output-on-failure -j $(JOBS)

# Converts THES in RUN_DIR, which is created when missing and never
# removed: there only the converter's own files are replaced (its copy of
# the e-text, "thes1911.asc", its outputs, and console.txt, which receives
# its standard output). THES may be that very copy. Where qz2sqlite is
# built, the outputs are then loaded into RUN_DIR/thesaurus.sqlite.
run:
	@test -f "$(THES)" || { echo "make run: no e-text at \"$(THES)\"; name one with THES=path/to/e-text" >&2; exit 1; }
	$(call packages,build)
	$(CONFIGURE)
	$(call build_in,$(BUILD_DIR),thes2qz $(call if_loader,qz2sqlite) $(call if_thes,thes))
	mkdir -p "$(RUN_DIR)"
	test "$(THES)" -ef "$(RUN_DIR)/thes1911.asc" || cp -f "$(THES)" "$(RUN_DIR)/thes1911.asc"
	converter="$$(cd "$(BIN)" && pwd)/thes2qz" && cd "$(RUN_DIR)" && "$$converter" > console.txt
	@echo "Converted $(THES); outputs in $(RUN_DIR) (standard output in console.txt):"
	@ls -l "$(RUN_DIR)"
	$(QZ_RUN)

# Installs the programs, their manual pages and, where `make run` built one
# in RUN_DIR, the database beside thes (PREFIX/share/thes/thesaurus.sqlite);
# cmake --install says whether it did.
install:
	$(call packages,build)
	$(CONFIGURE) -DTHES_DATABASE="$(abspath $(RUN_DIR))/thesaurus.sqlite"
	$(call build_in,$(BUILD_DIR),$(PROGRAMS) $(call if_loader,qz2sqlite) $(call if_thes,thes))
	cmake --install "$(BUILD_DIR)" --prefix "$(PREFIX)"

# Times the converter against the I/O floor on the real e-text (or THES=path),
# and on a line that repeats one word 2,500 to 40,000 times.
BENCH_THES ?= $(if $(filter examples/sample.asc,$(THES)),../shared/data/thes1911-r15a.asc,$(THES))
BENCH_RUNS ?= 5
bench:
	@test -f "$(BENCH_THES)" || { echo "make bench: no e-text at \"$(BENCH_THES)\"; name one with THES=path" >&2; exit 1; }
	$(call packages,build bench)
	$(CONFIGURE)
	$(call build_in,$(BUILD_DIR),thes2qz thes2qz_bench thes2qz_floor $(call if_loader,qz2sqlite qz2sqlite_bench) $(call if_thes,thes thes_bench))
	"$(BIN)/thes2qz_bench" "$(BENCH_THES)" "$(BIN)/thes2qz" "$(BIN)/thes2qz_floor" $(BENCH_RUNS)
	"$(BIN)/thes2qz_bench" --repeats "$(BIN)/thes2qz" $(BENCH_RUNS)
	$(QZ_BENCH)
	$(THES_BENCH)
	$(SERVE_BENCH)

# The load test of thes --serve on the real e-text's database (or THES=...):
# wrk, 64 connections, for each of SERVE_SECONDS in turn, mixed requests.
SERVE_SECONDS ?= 20 60
bench-serve:
	@test -f "$(BENCH_THES)" || { echo "make bench-serve: no e-text at \"$(BENCH_THES)\"; name one with THES=path" >&2; exit 1; }
	$(call packages,build bench)
	$(CONFIGURE)
	$(call build_in,$(BUILD_DIR),thes2qz qz2sqlite thes)
	$(SERVE_BENCH)

# thes --related against human judgement on the data sets of RELATEDNESS_DATA
# (WordSim-353, its two subsets, SimLex-999), beside WordNet's path and
# Wu-Palmer measures on the same pairs (Debian's python3-nltk): Pearson,
# Spearman and coverage, over the real e-text's database (converted and
# loaded in a scratch folder of the build, or RELATEDNESS_DB=file).
RELATEDNESS_DATA ?= ../shared/data/relatedness
RELATEDNESS_DB ?=
bench-relatedness:
	@test -d "$(RELATEDNESS_DATA)" || { echo "make bench-relatedness: no data sets in \"$(RELATEDNESS_DATA)\"; name them with RELATEDNESS_DATA=folder" >&2; exit 1; }
	@test -n "$(RELATEDNESS_DB)" || test -f "$(BENCH_THES)" || { echo "make bench-relatedness: no e-text at \"$(BENCH_THES)\"; name one with THES=path" >&2; exit 1; }
	$(call packages,build bench)
	$(CONFIGURE)
	$(call build_in,$(BUILD_DIR),thes2qz qz2sqlite thes)
	@if [ -n "$(RELATEDNESS_DB)" ]; then \
	    /usr/bin/python3 thes/bench/relatedness.py "$(BIN)/thes" "$(RELATEDNESS_DB)" "$(RELATEDNESS_DATA)"; \
	else \
	    rm -rf "$(BUILD_DIR)/related-bench" && mkdir -p "$(BUILD_DIR)/related-bench" && \
	    cp "$(BENCH_THES)" "$(BUILD_DIR)/related-bench/thes1911.asc" && \
	    converter="$$(cd "$(BIN)" && pwd)/thes2qz" && (cd "$(BUILD_DIR)/related-bench" && "$$converter" > /dev/null) && \
	    "$(BIN)/qz2sqlite" "$(BUILD_DIR)/related-bench" > /dev/null && \
	    /usr/bin/python3 thes/bench/relatedness.py "$(BIN)/thes" "$(BUILD_DIR)/related-bench/thesaurus.sqlite" \
	        "$(RELATEDNESS_DATA)" && rm -rf "$(BUILD_DIR)/related-bench"; \
	fi

# axe-core, at the version of thes/tests/web/package-lock.json, from the
# npm registry into AXE_DIR (never into the source tree).
axe:
	mkdir -p "$(AXE_DIR)"
	cp thes/tests/web/package.json thes/tests/web/package-lock.json "$(AXE_DIR)/"
	cd "$(AXE_DIR)" && npm ci --no-audit --no-fund

# Times the converter of revision BASE against the work tree's, the two
# taking turns, on every processor and on one: make bench-compare BASE=rev
bench-compare:
	@test -n "$(BASE)" || { echo "make bench-compare: name the revision to compare with: BASE=rev" >&2; exit 1; }
	$(CONFIGURE)
	$(call build_in,$(BUILD_DIR),thes2qz thes2qz_bench)
	BUILD_DIR="$(BUILD_DIR)" thes2qz/bench/compare_revisions.sh "$(BASE)" "" "$(BENCH_THES)" "$(BENCH_RUNS)"

# Removes the build folders. RUN_DIR is left as it is: it may hold the
# user's own files, and the outputs of the last run are worth keeping.
clean:
	rm -rf "$(BUILD_DIR)" "$(SAN_DIR)"

# Rewrites the expected outputs of the sample e-text from the current build.
# Review the diff line by line before committing it.
GOLDEN_DIR = thes2qz/tests/golden/sample
golden:
	$(CONFIGURE)
	$(call build_in,$(BUILD_DIR),thes2qz)
	rm -rf $(GOLDEN_DIR).tmp && mkdir -p $(GOLDEN_DIR).tmp
	cp examples/sample.asc $(GOLDEN_DIR).tmp/thes1911.asc
	converter="$$(cd "$(BIN)" && pwd)/thes2qz" && cd $(GOLDEN_DIR).tmp && "$$converter" > stdout.txt 2> stderr.txt
	rm $(GOLDEN_DIR).tmp/thes1911.asc
	rm -rf $(GOLDEN_DIR) && mv $(GOLDEN_DIR).tmp $(GOLDEN_DIR)
	git status --short $(GOLDEN_DIR)

# Fuzzes the whole conversion with libFuzzer (clang, ASan + UBSan) for
# FUZZ_SECONDS, one worker, starting from the committed seeds in
# thes2qz/fuzz/corpus and the regression inputs in thes2qz/tests/fuzz_regressions (so every
# fuzz run replays them under clang). New inputs go to a working corpus in the fuzz build folder,
# never into the seeds; a crash, hang, leak or sanitizer report stops the
# run with a non-zero status and leaves its input in FUZZ_ARTIFACTS.
# FUZZ_MAX_LEN caps the size of an input; FUZZ_FLAGS passes further
# libFuzzer options (FUZZ_MAX_LEN=20000 FUZZ_FLAGS=-len_control=0 tries
# lines longer than one 8191-byte read at once).
# Rerun one input with: $(FUZZ_DIR)/bin/thes2qz_fuzz path/to/input
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_MAX_LEN ?= 4096
FUZZ_ARTIFACTS ?= fuzz-artifacts
FUZZ_FLAGS ?=
fuzz:
	$(call packages,fuzz)
	cmake -S . -B "$(FUZZ_DIR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHES_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
	$(call build_in,$(FUZZ_DIR))
	mkdir -p "$(FUZZ_DIR)/corpus" "$(FUZZ_ARTIFACTS)"
	"$(FUZZ_DIR)/bin/thes2qz_fuzz" -max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN) -timeout=10 \
	    -rss_limit_mb=2048 -print_final_stats=1 -dict=thes2qz/fuzz/thes.dict "-artifact_prefix=$(FUZZ_ARTIFACTS)/" \
	    $(FUZZ_FLAGS) \
	    "$(FUZZ_DIR)/corpus" thes2qz/fuzz/corpus thes2qz/tests/fuzz_regressions
	$(QZ_FUZZ)

# qz2sqlite's fuzz target (the line reader and a whole load on arbitrary
# bytes), run by `make fuzz` after the converter's, with the same options,
# from the seeds in qz2sqlite/fuzz/corpus. Rerun one input with:
# $(FUZZ_DIR)/bin/qz2sqlite_fuzz path/to/input
QZ_FUZZ = @if [ -x "$(FUZZ_DIR)/bin/qz2sqlite_fuzz" ]; then \
	    mkdir -p "$(FUZZ_DIR)/qz-corpus" && \
	    "$(FUZZ_DIR)/bin/qz2sqlite_fuzz" -max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN) -timeout=10 \
	        -rss_limit_mb=2048 -print_final_stats=1 -dict=qz2sqlite/fuzz/qz.dict \
	        "-artifact_prefix=$(FUZZ_ARTIFACTS)/" $(FUZZ_FLAGS) "$(FUZZ_DIR)/qz-corpus" qz2sqlite/fuzz/corpus; \
	else echo "qz2sqlite is not built (CMake found no SQLite3): its fuzz target is skipped"; fi

# qz2sqlite's benchmark, run by `make bench` after the converter's: the load
# of the e-text's outputs against the sqlite3 shell's .import of the same
# statements as one CSV, taking turns, then the time of each view.
QZ_BENCH = @if [ -x "$(BIN)/qz2sqlite_bench" ]; then \
	    "$(BIN)/qz2sqlite_bench" "$(BENCH_THES)" "$(BIN)/thes2qz" \
	        "$(BIN)/qz2sqlite" sqlite3 $(BENCH_RUNS); \
	else echo "qz2sqlite is not built (CMake found no SQLite3): its benchmark is skipped"; fi

# `make run` then loads the outputs into $(RUN_DIR)/thesaurus.sqlite with
# qz2sqlite (its report in $(RUN_DIR)/qz2sqlite.txt) and looks up one word
# in the new database with thes.
RUN_WORD ?= existence
QZ_RUN = @if [ -x "$(BIN)/qz2sqlite" ]; then \
	    "$(BIN)/qz2sqlite" "$(RUN_DIR)" > "$(RUN_DIR)/qz2sqlite.txt" && \
	    echo "Loaded into $(RUN_DIR)/thesaurus.sqlite (report in qz2sqlite.txt); thes $(RUN_WORD):" && \
	    "$(BIN)/thes" --db "$(RUN_DIR)/thesaurus.sqlite" -- "$(RUN_WORD)"; \
	else echo "qz2sqlite is not built (CMake found no SQLite3): no database"; fi

# thes's benchmark, run by `make bench` after qz2sqlite's: the e-text is
# converted and loaded in a scratch folder of the build, then lookups that
# find a word and lookups that do not are timed as whole processes.
THES_BENCH = @if [ -x "$(BIN)/thes_bench" ]; then \
	    rm -rf "$(BUILD_DIR)/thes-bench" && mkdir -p "$(BUILD_DIR)/thes-bench" && \
	    cp "$(BENCH_THES)" "$(BUILD_DIR)/thes-bench/thes1911.asc" && \
	    converter="$$(cd "$(BIN)" && pwd)/thes2qz" && (cd "$(BUILD_DIR)/thes-bench" && "$$converter" > /dev/null) && \
	    "$(BIN)/qz2sqlite" "$(BUILD_DIR)/thes-bench" > /dev/null && \
	    "$(BIN)/thes_bench" "$(BUILD_DIR)/thes-bench/thesaurus.sqlite" "$(BIN)/thes" \
	        $$(( $(BENCH_RUNS) * 5 )) && rm -rf "$(BUILD_DIR)/thes-bench"; \
	else echo "thes is not built (CMake found no SQLite3): its benchmark is skipped"; fi

# The load test of thes --serve, run by `make bench` after thes's
# benchmark and by `make bench-serve`: the e-text converted and loaded in
# a scratch folder of the build, then thes/bench/serve_load.sh, then a
# word's page against nginx (thes/bench/serve_nginx.sh; skipped without
# nginx: Debian's nginx-light).
SERVE_BENCH = @if ! command -v wrk > /dev/null; then \
	    echo "no wrk (Debian: apt-get install wrk): the load test of thes --serve is skipped"; \
	elif [ -x "$(BIN)/thes" ]; then \
	    rm -rf "$(BUILD_DIR)/serve-bench" && mkdir -p "$(BUILD_DIR)/serve-bench" && \
	    cp "$(BENCH_THES)" "$(BUILD_DIR)/serve-bench/thes1911.asc" && \
	    converter="$$(cd "$(BIN)" && pwd)/thes2qz" && (cd "$(BUILD_DIR)/serve-bench" && "$$converter" > /dev/null) && \
	    "$(BIN)/qz2sqlite" "$(BUILD_DIR)/serve-bench" > /dev/null && \
	    thes/bench/serve_load.sh "$(BIN)/thes" "$(BUILD_DIR)/serve-bench/thesaurus.sqlite" $(SERVE_SECONDS) && \
	    thes/bench/serve_nginx.sh "$(BIN)/thes" "$(BUILD_DIR)/serve-bench/thesaurus.sqlite" && \
	    rm -rf "$(BUILD_DIR)/serve-bench"; \
	else echo "thes is not built (CMake found no SQLite3): the load test of thes --serve is skipped"; fi
