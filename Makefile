# Convenience targets; everything goes through CMake.
#   make run    build and convert the sample e-text (or THES=path) in a scratch folder
#   make test   build and run every test, in a normal and a sanitizer build
#   make bench  time a conversion of the real e-text against the I/O floor
#   make fuzz   fuzz the whole conversion for FUZZ_SECONDS (default 60)
BUILD_DIR ?= build
SAN_DIR ?= build-san
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
THES ?= examples/sample.asc
RUN_DIR ?= run

.PHONY: all build build-san test run clean golden bench fuzz

all: build

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

build-san:
	cmake -S . -B $(SAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DTHES_SANITIZE=ON
	cmake --build $(SAN_DIR) -j $(JOBS)

test: build build-san
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	ctest --test-dir $(SAN_DIR) --output-on-failure -j $(JOBS)

run: build
	@test -f "$(THES)" || { echo "no e-text at $(THES)"; exit 1; }
	rm -rf $(RUN_DIR) && mkdir -p $(RUN_DIR)
	cp "$(THES)" $(RUN_DIR)/thes1911.asc
	cd $(RUN_DIR) && $(abspath $(BUILD_DIR))/thes2qz > console.txt
	@echo "Converted $(THES); outputs in $(abspath $(RUN_DIR)) (console output in console.txt):"
	@ls -l $(RUN_DIR)
	$(QZ_RUN)

# Times the converter against the I/O floor on the real e-text (or THES=path).
BENCH_THES ?= $(if $(filter examples/sample.asc,$(THES)),../shared/data/thes1911-r15a.asc,$(THES))
BENCH_RUNS ?= 5
bench: build
	@test -f "$(BENCH_THES)" || { echo "no e-text at $(BENCH_THES); give one with THES=path"; exit 1; }
	$(BUILD_DIR)/thes2qz_bench "$(BENCH_THES)" $(BUILD_DIR)/thes2qz $(BUILD_DIR)/thes2qz_floor $(BENCH_RUNS)
	$(QZ_BENCH)

clean:
	rm -rf $(BUILD_DIR) $(SAN_DIR) $(RUN_DIR)

# Rewrites the expected outputs of the sample e-text from the current build.
# Review the diff line by line before committing it.
GOLDEN_DIR = tests/golden/sample
golden: build
	rm -rf $(GOLDEN_DIR).tmp && mkdir -p $(GOLDEN_DIR).tmp
	cp examples/sample.asc $(GOLDEN_DIR).tmp/thes1911.asc
	cd $(GOLDEN_DIR).tmp && $(abspath $(BUILD_DIR))/thes2qz > stdout.txt 2> stderr.txt
	rm $(GOLDEN_DIR).tmp/thes1911.asc
	rm -rf $(GOLDEN_DIR) && mv $(GOLDEN_DIR).tmp $(GOLDEN_DIR)
	git status --short $(GOLDEN_DIR)

# Fuzzes the whole conversion with libFuzzer (clang, ASan + UBSan) for
# FUZZ_SECONDS, one worker, starting from the committed seeds in
# fuzz/corpus and the regression inputs in tests/fuzz_regressions (so every
# fuzz run replays them under clang). New inputs go to a working corpus in the fuzz build folder,
# never into the seeds; a crash, hang, leak or sanitizer report stops the
# run with a non-zero status and leaves its input in FUZZ_ARTIFACTS.
# FUZZ_MAX_LEN caps the size of an input; FUZZ_FLAGS passes further
# libFuzzer options (FUZZ_MAX_LEN=20000 FUZZ_FLAGS=-len_control=0 tries
# lines longer than one 8191-byte read at once).
# Rerun one input with: $(FUZZ_DIR)/thes_fuzz path/to/input
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_MAX_LEN ?= 4096
FUZZ_ARTIFACTS ?= fuzz/artifacts
FUZZ_FLAGS ?=
fuzz:
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHES_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	mkdir -p $(FUZZ_DIR)/corpus $(FUZZ_ARTIFACTS)
	$(FUZZ_DIR)/thes_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN) -timeout=10 \
	    -rss_limit_mb=2048 -print_final_stats=1 -dict=fuzz/thes.dict -artifact_prefix=$(FUZZ_ARTIFACTS)/ \
	    $(FUZZ_FLAGS) \
	    $(FUZZ_DIR)/corpus fuzz/corpus tests/fuzz_regressions
	$(QZ_FUZZ)

# qz2sqlite's fuzz target (the line reader and a whole load on arbitrary
# bytes), run by `make fuzz` after the converter's, with the same options,
# from the seeds in qz2sqlite/fuzz/corpus. Rerun one input with:
# $(FUZZ_DIR)/qz2sqlite/qz_fuzz path/to/input
QZ_FUZZ = @if [ -x $(FUZZ_DIR)/qz2sqlite/qz_fuzz ]; then \
	    mkdir -p $(FUZZ_DIR)/qz-corpus && \
	    $(FUZZ_DIR)/qz2sqlite/qz_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN) -timeout=10 \
	        -rss_limit_mb=2048 -print_final_stats=1 -dict=qz2sqlite/fuzz/qz.dict \
	        -artifact_prefix=$(FUZZ_ARTIFACTS)/ $(FUZZ_FLAGS) $(FUZZ_DIR)/qz-corpus qz2sqlite/fuzz/corpus; \
	else echo "qz2sqlite is not built (CMake found no SQLite3): its fuzz target is skipped"; fi

# qz2sqlite's benchmark, run by `make bench` after the converter's: the load
# of the e-text's outputs against the sqlite3 shell's .import of the same
# statements as one CSV, taking turns, then the time of each view.
QZ_BENCH = @if [ -x $(BUILD_DIR)/qz2sqlite/qz2sqlite_bench ]; then \
	    $(BUILD_DIR)/qz2sqlite/qz2sqlite_bench "$(BENCH_THES)" $(BUILD_DIR)/thes2qz \
	        $(BUILD_DIR)/qz2sqlite/qz2sqlite sqlite3 $(BENCH_RUNS); \
	else echo "qz2sqlite is not built (CMake found no SQLite3): its benchmark is skipped"; fi

# `make run` then loads the outputs into $(RUN_DIR)/thesaurus.sqlite with
# qz2sqlite (its report in $(RUN_DIR)/qz2sqlite.txt) and prints the
# synonyms of one word from the new database with the sqlite3 shell.
QZ_RUN = @if [ -x $(BUILD_DIR)/qz2sqlite/qz2sqlite ]; then \
	    $(BUILD_DIR)/qz2sqlite/qz2sqlite $(RUN_DIR) > $(RUN_DIR)/qz2sqlite.txt && \
	    echo "Loaded into $(abspath $(RUN_DIR))/thesaurus.sqlite (report in qz2sqlite.txt); synonyms of 'existence':" && \
	    if command -v sqlite3 > /dev/null; then \
	        sqlite3 -header -column $(RUN_DIR)/thesaurus.sqlite \
	            "SELECT head, pos, grp, segment, other_words FROM synonyms WHERE word = 'existence' ORDER BY seq"; \
	    else echo "(no sqlite3 shell on PATH to show them: install the sqlite3 package)"; fi; \
	else echo "qz2sqlite is not built (CMake found no SQLite3): no database"; fi
