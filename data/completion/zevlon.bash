# bash completion for zevlon (the window) and zevlon-run (the batch tool).
# Installed under the window's name and linked under the batch tool's, as
# bash-completion loads a file by the name of the command it completes. It uses only bash's own complete and compgen,
# so it works sourced into a plain bash as well.

# The file names for a word: those ending in .EXTENSION and the folders, or
# every file when no name of that kind matches (or EXTENSION is empty).
_zevlon_files() {
    local word=$1 extension=$2
    local -a names=()
    if [[ -n $extension ]]; then
        mapfile -t names < <(compgen -f -X "!*.$extension" -- "$word")
        ((${#names[@]})) && mapfile -t -O "${#names[@]}" names < <(compgen -d -- "$word")
    fi
    ((${#names[@]})) || mapfile -t names < <(compgen -f -- "$word")
    COMPREPLY=("${names[@]}")
    # Folders get their slash and names their quoting; outside a completion
    # (a test calling the function) there is nothing to tell.
    compopt -o filenames 2>/dev/null
    return 0
}

# Whether an option before the word, not counting options' values, is "--".
_zevlon_options_ended() {
    local value_options=$1 i
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && return 0
        [[ " $value_options " == *" ${COMP_WORDS[i]} "* ]] && ((i++))
    done
    return 1
}

_zevlon_run() {
    local value_options='--drag --density --z0 --v0 --tolerance --duration --scale-height --method
        --rtol --atol --steps --max-steps --points --scenario --variants --output --csv-style --level'
    local flags='--energy --passes --reference --study --events --json --points-only --help --version --'
    local word=${COMP_WORDS[COMP_CWORD]} option='' prefix=''
    COMPREPLY=()
    value_options=${value_options//$'\n'/ }
    # "--method=rk" is three words where "=" breaks words (bash's default),
    # one where it does not.
    if [[ $word == = && $COMP_CWORD -ge 2 ]]; then
        option=${COMP_WORDS[COMP_CWORD - 1]} word=''
    elif [[ ${COMP_WORDS[COMP_CWORD - 1]} == = && $COMP_CWORD -ge 3 ]]; then
        option=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $word == --*=* ]]; then
        option=${word%%=*} prefix=${word%%=*}= word=${word#*=}
    elif ((COMP_CWORD > 1)) && [[ " $value_options " == *" ${COMP_WORDS[COMP_CWORD - 1]} "* ]]; then
        option=${COMP_WORDS[COMP_CWORD - 1]}
    fi
    if _zevlon_options_ended "$value_options"; then
        _zevlon_files "$word" ''
        return 0
    fi
    case $option in
        --method) mapfile -t COMPREPLY < <(compgen -P "$prefix" -W 'euler rk4 dopri5 taylor' -- "$word") ;;
        --csv-style) mapfile -t COMPREPLY < <(compgen -P "$prefix" -W 'plain excel-ru' -- "$word") ;;
        --scenario) [[ -z $prefix ]] && _zevlon_files "$word" zevlon ;;
        --variants) [[ -z $prefix ]] && _zevlon_files "$word" csv ;;
        --points | --output) [[ -z $prefix ]] && _zevlon_files "$word" '' ;;
        '') mapfile -t COMPREPLY < <(compgen -W "$value_options $flags" -- "$word") ;;
    esac
    # A number is typed, not chosen: nothing is offered for it.
    return 0
}

_zevlon() {
    local word=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    if [[ $word == -* ]] && ! _zevlon_options_ended ''; then
        mapfile -t COMPREPLY < <(compgen -W '--help --version --' -- "$word")
    else
        _zevlon_files "$word" zevlon
    fi
    return 0
}

complete -F _zevlon zevlon
complete -F _zevlon_run zevlon-run
