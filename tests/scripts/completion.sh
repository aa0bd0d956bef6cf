#!/usr/bin/env bash
# The bash completion of corvane (dist/corvane.bash-completion) against the built program: one
# table of command lines, each with the cursor at its end, and the words offered there.
# Usage: completion.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:?build directory}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PATH="$build/bin:$PATH" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
cd "$work" || exit 1
touch a.cvc

source /usr/share/bash-completion/bash_completion || { echo "FAIL: no bash-completion"; exit 1; }
source "$source_dir/dist/corvane.bash-completion"

# The words of a line as readline gives them to a completion: split at blanks and at the word
# breaks '=' and ':' outside quotes, each break a word of its own; quotes stay in the word.
split_line() {
    local line=$1 word="" quote="" c i
    words=()
    for ((i = 0; i < ${#line}; ++i)); do
        c=${line:i:1}
        if [[ -n $quote ]]; then
            word+=$c
            [[ $c == "$quote" ]] && quote=""
        elif [[ $c == '"' || $c == "'" ]]; then
            word+=$c
            quote=$c
        elif [[ $c == " " ]]; then
            [[ -n $word ]] && words+=("$word")
            word=""
        elif [[ $c == "=" || $c == ":" ]]; then
            [[ -n $word ]] && words+=("$word")
            words+=("$c")
            word=""
        else
            word+=$c
        fi
    done
    words+=("$word") # the word at the cursor, empty after a blank
}

# What the completion offers at the end of line, one word a line, sorted.
offered() {
    local words
    split_line "$1"
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMP_LINE=$1
    COMP_POINT=${#1}
    COMPREPLY=()
    _corvane
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort
}

labels='"App Level 1" "App Level 2" "RS485 COM1" "RS485 COM2" Audio DTMF LED USB'
codes='DBG_CODE_AUD DBG_CODE_COM1 DBG_CODE_COM2 DBG_CODE_DTMF DBG_CODE_LED DBG_CODE_LVL1 DBG_CODE_LVL2 DBG_CODE_USB'
# line (the cursor at its end) | the words offered, in any order ("" for none)
cases=(
    'corvane -|-h --help --version --no-log -p --port --simulator --wait'
    'corvane --s|--simulator'
    'corvane tr|trace'
    'corvane --simulator tr|trace'
    'corvane -p /tmp/zc --wait 3 fi|firmware'
    "corvane trace |$labels $codes"
    'corvane trace "App|"App Level 1" "App Level 2"'
    'corvane trace app|"App Level 1" "App Level 2"'
    'corvane trace DBG_CODE_L|DBG_CODE_LED DBG_CODE_LVL1 DBG_CODE_LVL2'
    'corvane trace RS|"RS485 COM1" "RS485 COM2"'
    'corvane trace USB |on off'
    'corvane trace --simulator USB |on off'
    'corvane trace --simulator |'"$labels $codes"
    'corvane trace -p /tmp/zc DTMF |on off'
    'corvane trace --port=/tmp/zc "App Level 1" o|on off'
    'corvane -p /tmp/zc trace LED |on off'
    'corvane --simulator trace "RS485 COM1" |on off'
    'corvane trace --wait 3 --file a.cvc Audio |on off'
    'corvane trace USB on |'
    'corvane trace --w|--wait'
    'corvane firmware --w|--wait'
    'corvane trace --wait |'
    'corvane send a.c|a.cvc'
)

failures=0
for row in "${cases[@]}"; do
    line=${row%%|*}
    read -ra expected_words <<<"${row#*|}"
    # The expected words may hold quoted labels: let the shell read them as words.
    eval "expected_words=(${row#*|})"
    expected=$(printf '%s\n' "${expected_words[@]}" | sed 's/.* .*/"&"/' | sed '/^$/d' | LC_ALL=C sort)
    got=$(offered "$line")
    if [ "$got" != "$expected" ]; then
        echo "FAIL: $line"
        echo "  expected: $(tr '\n' ' ' <<<"$expected")"
        echo "  offered:  $(tr '\n' ' ' <<<"$got")"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] && echo "PASS (${#cases[@]} lines)"
[ "$failures" -eq 0 ]
