#!/bin/sh
echo "CHILD RAN [$1 $2] IN $(pwd)"
echo "SWAP FILES: $(ls "$(dirname "$LANROVER_BIN")" | grep -c '\.SWP$')"
echo "CHILD WAITS"
read -r line
echo "CHILD NOT INTERRUPTED"
