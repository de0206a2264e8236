# SPDX-License-Identifier: MIT
# Bash completion for qeltprint: its options, the values of --format and --layout, and file
# names (the measurements, and the file or folder that --export writes).
_qeltprint() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    # Bash splits "--format=p" at the "=", which is one of its word breaks: the word completed is
    # what follows the "=" (nothing, when the cursor is just after it), and the option is the
    # word before the "=".
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD-2]}
    fi
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == -- ]]; then
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
        fi
    done
    case $prev in
        --format)
            mapfile -t COMPREPLY < <(compgen -W 'pdf png svg' -- "$cur")
            return ;;
        --layout)
            mapfile -t COMPREPLY < <(compgen -W 'print screen' -- "$cur")
            return ;;
        --export|--reference)
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return ;;
        --tolerance)
            COMPREPLY=()
            return ;;
        -j|--jobs)
            COMPREPLY=()
            return ;;
        --help|-h|--version)
            COMPREPLY=()
            return ;;
    esac
    case $cur in
        --format=*)
            mapfile -t COMPREPLY < <(compgen -P --format= -W 'pdf png svg' -- "${cur#--format=}")
            return ;;
        --layout=*)
            mapfile -t COMPREPLY < <(compgen -P --layout= -W 'print screen' -- "${cur#--layout=}")
            return ;;
        -*)
            mapfile -t COMPREPLY < <(compgen -W '--export --format --jobs --layout --print --reference
                --tolerance --watch
                --help --version -D -j --' -- "$cur")
            return ;;
    esac
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -o filenames -F _qeltprint qeltprint
