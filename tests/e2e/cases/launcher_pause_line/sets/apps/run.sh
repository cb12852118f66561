#!/bin/sh
printf "CHILD LAST LINE"
