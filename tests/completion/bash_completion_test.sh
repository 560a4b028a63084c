#!/usr/bin/env bash
# bash_completion_test.sh COMPLETION_DIR ZEVLON_RUN
# What TAB offers for zevlon-run and zevlon, asked as bash asks (COMP_WORDS
# and COMP_CWORD set, the command's function called, COMPREPLY read): with
# COMPLETION_DIR/completions/zevlon sourced into a plain bash, and with
# bash-completion loading it by the command's name where bash-completion is
# installed. Every option zevlon-run --help names must be offered.
set -u
completions=$1 tool=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && touch a.zevlon b.csv c.txt && mkdir folder || exit 1
failures=0

# Prints what TAB offers after the words given (the last one being completed).
offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*" COMP_POINT=${#COMP_LINE}
    local registration function
    registration=$(complete -p "$1" 2>/dev/null) || { echo "(no completion for $1)"; return; }
    function=${registration#*-F }
    function=${function%% *}
    COMPREPLY=()
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    ((${#COMPREPLY[@]})) && printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "
}

expect() {
    local setting=$1 want=$2
    shift 2
    local got
    got=$(offered "$@")
    if [[ $got != "$want" ]]; then
        echo "$setting: '$*' offers '$got', not '$want'"
        return 1
    fi
}

checks() {
    local setting=$1 option bad=0
    local options
    options=" $(offered zevlon-run --)"
    for option in $("$tool" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u) --json --points-only --csv-style --; do
        [[ $options == *" $option "* ]] || { echo "$setting: 'zevlon-run --' does not offer $option"; bad=1; }
    done
    expect "$setting" 'dopri5 euler rk4 taylor ' zevlon-run --method '' || bad=1
    expect "$setting" 'rk4 ' zevlon-run --drag 1 --method r || bad=1
    expect "$setting" 'dopri5 euler rk4 taylor ' zevlon-run --method = '' || bad=1
    expect "$setting" 'excel-ru plain ' zevlon-run --csv-style '' || bad=1
    expect "$setting" 'a.zevlon folder ' zevlon-run --scenario '' || bad=1
    expect "$setting" 'b.csv folder ' zevlon-run --variants '' || bad=1
    expect "$setting" 'a.zevlon b.csv c.txt folder ' zevlon-run --points '' || bad=1
    expect "$setting" 'a.zevlon b.csv c.txt folder ' zevlon-run --output '' || bad=1
    expect "$setting" 'c.txt ' zevlon-run --scenario c || bad=1
    expect "$setting" '' zevlon-run --drag '' || bad=1
    expect "$setting" '' zevlon-run -- --m || bad=1
    expect "$setting" 'a.zevlon folder ' zevlon '' || bad=1
    expect "$setting" '-- --help --version ' zevlon - || bad=1
    expect "$setting" '' zevlon -- --h || bad=1
    return $bad
}

( source "$completions/completions/zevlon" && checks 'plain bash' ) || failures=1
if [[ -r /usr/share/bash-completion/bash_completion ]]; then
    (
        source /usr/share/bash-completion/bash_completion
        export BASH_COMPLETION_USER_DIR=$completions
        # What bash-completion does at the first TAB for each command.
        __load_completion zevlon-run && __load_completion zevlon && checks 'bash-completion'
    ) || failures=1
else
    echo "bash-completion is not installed: only the plain bash was asked"
fi
exit $failures
