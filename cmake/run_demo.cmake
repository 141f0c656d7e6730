# Makes a fresh scratch copy of the bundled example for the demo's run, so
# the repository itself is never written and the run always shows the first
# entry.
file(REMOVE_RECURSE "${SCRATCH}")
file(COPY "${EXAMPLE}/" DESTINATION "${SCRATCH}")
