#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one scenario in the current directory, its fresh work directory:
# the setup (its output goes to ../setup.log), then the command with
# stdin from ../stdin, stdout and stderr into ../stdout and ../stderr;
# prints the command's exit status. Called by record.sh in a clean
# environment; the scenario comes in BEHAVIOUR_SETUP and BEHAVIOUR_COMMAND.
. "$BEHAVIOUR_HARNESS/lib.sh"
umask 022
setup=ok
{ [ "$BEHAVIOUR_SETUP" = - ] || (eval "$BEHAVIOUR_SETUP"); } >../setup.log 2>&1 || setup=failed
echo "$setup" >../setup.status
status=0
(eval "$BEHAVIOUR_COMMAND") <../stdin >../stdout 2>../stderr || status=$?
echo "$status"
