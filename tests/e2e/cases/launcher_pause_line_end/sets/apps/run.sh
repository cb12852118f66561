#!/bin/sh
echo "CHILD LAST LINE"
