# Writes the header that names the checkout's commit: the short hash of
# HEAD, with "-dirty" when a tracked file differs from it, or "unknown"
# outside a git checkout (or without git). The file is rewritten only when
# that text changes, so an unchanged checkout rebuilds nothing.
# Usage: cmake -DSOURCE_DIR=<checkout> -DOUTPUT=<header> [-DGIT=<git>] -P QorWriteRevision.cmake

set(revision "unknown")
if(GIT)
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --short=7 HEAD
        RESULT_VARIABLE head_result OUTPUT_VARIABLE head
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(head_result EQUAL 0 AND head)
        set(revision "${head}")
        # No optional locks: a build must not hold up a commit running beside it.
        execute_process(COMMAND "${GIT}" --no-optional-locks -C "${SOURCE_DIR}"
                status --porcelain --untracked-files=no
            RESULT_VARIABLE status_result OUTPUT_VARIABLE changes ERROR_QUIET)
        if(NOT status_result EQUAL 0 OR changes)
            string(APPEND revision "-dirty")
        endif()
    endif()
endif()

set(content "// Generated at build time from the checkout; not to be edited.\n#pragma once\n#define QOR_REVISION \"${revision}\"\n")
set(previous "")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL content)
    file(WRITE "${OUTPUT}" "${content}")
endif()
