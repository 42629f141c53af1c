/*
 * Generates completion scripts for bash, zsh and fish from a tree of commands. The tree is first
 * flattened into one record per visible command; each generator then writes a fixed head, one case
 * branch per record with its facts quoted for that shell, and a fixed tail. The head and tail are
 * templates that receive the program's name and a function name. At run time the tail replays the
 * words before the cursor, moving from branch to branch, and then offers words or file names for
 * the state it reached. The three tails follow the same steps, so a change of parsing rules
 * concerns them all.
 */
#include "docs/completion.hpp"

#include <string_view>
#include <utility>
#include <vector>

#include "cmdline/text.hpp"

namespace cmdline {

namespace {

constexpr std::string_view help_command_description = "Print help for the given subcommand(s)";

// One word the shell can offer. An empty description makes the zsh and fish writers drop the
// separator as well.
struct Entry {
  std::string word;
  std::string description;
};

// What the scripts know of one visible command.
struct Node {
  std::string path{};               // "prog live start"
  std::vector<std::string> keys{};  // the path, then the paths its aliases spell
  std::string about{};
  std::vector<Entry> subs{};          // visible subcommands, then `help`
  std::vector<Entry> opts{};          // option spellings offered after `-`
  std::vector<std::string> valued{};  // spellings whose value is the next word
  std::vector<std::string> files{};   // spellings whose value is a path
  std::vector<std::string> kinds{};   // positionals: text or path; "..." for the trailing one
};

// The first sentence of `text`, on one line.
std::string summary(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The result ends up behind a `#` in the generated case labels, where a line break would end
    // the comment and turn the rest into script code. Bytes from 0x80 up pass unchanged, so UTF-8
    // text survives.
    out += byte < 0x20 || byte == 0x7f ? ' ' : c;
  }
  // Only a full stop followed by a space ends the sentence: `Stop it. Then wait.` gives `Stop it`,
  // while `Use v1.2 files.` keeps its inner dot and loses the last one in the loop below.
  if (const auto end = out.find(". "); end != std::string::npos) out.resize(end);
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  return out;
}

void add_facts(Node& node, const Command& command) {
  for (const Command& sub : command.subcommands) {
    if (!sub.hidden) node.subs.push_back({std::string(sub.name), summary(sub.about)});
  }
  // `help` is no Command in the tree, so its entry is added by hand, after the real subcommands.
  // The tails treat the word specially.
  if (!command.subcommands.empty()) {
    node.subs.push_back({"help", std::string(help_command_description)});
  }
  for (const Arg& arg : command.args) {
    if (arg.is_positional()) {
      // The tails read this string by pattern: `path*` asks for file names and `*...` marks the
      // positional that takes the remaining words. A trailing path becomes `path...` and matches
      // both.
      std::string kind = arg.type == ValueType::path ? "path" : "text";
      if (arg.kind == ArgKind::trailing) kind += "...";
      node.kinds.push_back(std::move(kind));
      continue;
    }
    std::vector<std::string> spellings;
    // The braces build a string from two characters, such as `-m`.
    if (arg.short_name != '\0') spellings.push_back(std::string{'-', arg.short_name});
    if (!arg.long_name.empty()) spellings.emplace_back(arg.long_name);
    for (const std::string& spelling : spellings) {
      node.opts.push_back({spelling, summary(arg.help)});
      // An option that requires `=` carries its value in the same word, so listing it here would
      // make the scripts swallow the following word. It still enters `files` below, because the
      // tails look there for the `--name=` form too.
      if (arg.kind == ArgKind::option && !arg.require_equals) node.valued.push_back(spelling);
      if (arg.kind == ArgKind::option && arg.type == ValueType::path) {
        node.files.push_back(spelling);
      }
    }
  }
  // These two spellings are not among the declared arguments. `--version` depends on this command
  // having a version string, so a subcommand without one does not offer it.
  node.opts.push_back({"--help", "Print help"});
  if (!command.version.empty()) node.opts.push_back({"--version", "Print version"});
}

// Visits parents before children and appends to `out`. `path` is the command's own spelling from
// the root down, while `keys` also holds the alias spellings of its last word.
void collect(const Command& command, const std::string& path, std::vector<std::string> keys,
             std::vector<Node>& out) {
  Node node{.path = path, .keys = std::move(keys), .about = summary(command.about)};
  add_facts(node, command);
  out.push_back(std::move(node));
  for (const Command& sub : command.subcommands) {
    // Skipping here drops the whole subtree of a hidden command, including children that are not
    // hidden themselves.
    if (sub.hidden) continue;
    const std::string sub_path = path + ' ' + std::string(sub.name);
    // With an alias `deliver` for `send`, the keys are `prog send` and `prog deliver`. Aliases of
    // parent commands need no combinations: a matched branch sets `node` to the unaliased path,
    // and the scripts build the next lookup from that.
    std::vector<std::string> sub_keys{sub_path};
    for (const std::string_view alias : sub.aliases) {
      sub_keys.push_back(path + ' ' + std::string(alias));
    }
    collect(sub, sub_path, std::move(sub_keys), out);
  }
}

std::vector<Node> nodes_of(const Command& root) {
  std::vector<Node> nodes;
  // The root's only key is its bare name, which is exactly what each tail looks up first to load
  // the top-level facts.
  collect(root, std::string(root.name), {std::string(root.name)}, nodes);
  return nodes;
}

// `name` reduced to the characters a shell function name may always hold.
std::string identifier(std::string_view name) {
  // `my-prog` becomes `my_prog`. A leading digit does no harm, since the callers put an underscore
  // in front.
  std::string out;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    out += plain ? c : '_';
  }
  return out;
}

// A single-quoted word for bash and zsh.
std::string sh_quote(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      // Single quotes allow no escapes inside, so the quote is closed, an escaped `'` is added and
      // a new quote opened: `it's` becomes `'it'\''s'`.
      out += R"('\'')";
    } else {
      out += c;
    }
  }
  out += '\'';
  return out;
}

// A single-quoted word for fish, where `\` and `'` are escaped inside quotes.
std::string fish_quote(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  out += '\'';
  return out;
}

// Bash receives each list as one space-separated string and splits it again, so the words
// themselves must contain no spaces.
std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

// The case labels of a node in bash and zsh: its quoted keys joined by `separator`.
std::string case_keys(const Node& node, std::string_view separator) {
  // Gives `'prog send' | 'prog deliver'` for bash. The quotes keep the space inside a path part of
  // the pattern.
  std::string out;
  for (const std::string& key : node.keys) {
    if (!out.empty()) out += separator;
    out += sh_quote(key);
  }
  return out;
}

// Bash gets the bare words without descriptions, since `compgen -W` works on a plain word list.
std::vector<std::string> words_of(const std::vector<Entry>& entries) {
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (const Entry& entry : entries) out.push_back(entry.word);
  return out;
}

// `text` with every `@NAME@` replaced by the program name and every `@FN@`
// by the name of the script's main function.
std::string filled(std::string_view text, std::string_view name, std::string_view function) {
  // One pass from left to right; inserted names go straight to the output and are not searched for
  // placeholders again.
  std::string out;
  while (!text.empty()) {
    const auto at = text.find('@');
    // Without a further `@` the position is npos, and substr() then copies the whole remainder
    // before the loop ends.
    out += text.substr(0, at);
    if (at == std::string_view::npos) break;
    text.remove_prefix(at);
    if (text.starts_with("@NAME@")) {
      out += name;
      text.remove_prefix(6);
    } else if (text.starts_with("@FN@")) {
      out += function;
      text.remove_prefix(4);
    } else {
      // The scripts contain `@` of their own, as in `${positionals[@]}`. Such a sign is copied and
      // the scan moves on by one character.
      out += '@';
      text.remove_prefix(1);
    }
  }
  return out;
}

// ---- bash ----

constexpr std::string_view bash_head = R"sh(# bash completion for @NAME@
# Generated from the command definitions of @NAME@; regenerate rather than edit.

# Sets, in the caller's locals, what the command at path $1 accepts (an alias
# stands for its command); fails for a path that names no visible command.
#   node    the command's path
#   subs    its visible subcommands, offered at its first free word
#   opts    option spellings, offered for a word that starts with "-"
#   valued  options whose value is the next word
#   files   options whose value is a file name
#   kinds   its positionals in order: text or path; "..." marks the last one,
#           which takes every remaining word
@FN@_command() {
    case $1 in
)sh";

// A failed lookup returns 1 without assigning anything, so the loop can try a word as a subcommand
// and still have the old facts for the next branch. In `prog live start --period` followed by the
// cursor, two lookups load the `start` facts, then `--period` sets `value`, and nothing but a file
// name could be offered. The `=` test comes first because bash splits `--name=x` into three words;
// later, the `=` would itself be consumed as the value. A pending value is tested before options,
// so it may begin with a dash. Once a positional is counted, no word is tried as a subcommand.
constexpr std::string_view bash_tail = R"sh(    *) return 1 ;;
    esac
}

# Adds the file names that start with $1 to COMPREPLY, each after prefix $2.
@FN@_files() {
    local name
    compopt -o filenames 2>/dev/null
    while IFS= read -r name; do
        COMPREPLY+=("${2-}$name")
    done < <(compgen -f -- "$1")
}

@FN@() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local node subs opts valued files kinds
    local word kind='' value='' i npos=0 dashdash=0 rest=0 help=0
    local -a positionals
    COMPREPLY=()
    @FN@_command @NAME@
    # Read the words before the cursor as the parser does.
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((!dashdash && !rest)) && [[ $word == = && ${COMP_WORDS[i - 1]} == -?* ]]; then
            value=${COMP_WORDS[i - 1]} # bash splits "--name=value" at "="
        elif [[ -n $value ]]; then
            value=''
        elif ((rest)); then
            :
        elif ((help)); then
            @FN@_command "$node $word" || return 0
        elif ((!dashdash)) && [[ $word == -?* ]]; then
            if [[ $word == -- ]]; then
                dashdash=1
            elif [[ " $valued " == *" $word "* ]]; then
                value=$word
            fi
        elif ((npos == 0 && !dashdash)) && [[ -n $subs ]] && @FN@_command "$node $word"; then
            :
        elif ((npos == 0 && !dashdash)) && [[ -n $subs && $word == help ]]; then
            help=1
        else
            positionals=($kinds)
            ((npos < ${#positionals[@]})) || return 0
            kind=${positionals[npos]}
            [[ $kind == *... ]] && rest=1
            npos=$((npos + 1))
        fi
    done

    if ((!dashdash && !rest)) && [[ $cur == = && $prev == -?* ]]; then
        value=$prev
        cur=''
    fi
    if [[ -n $value ]]; then
        [[ " $files " == *" $value "* ]] && @FN@_files "$cur"
    elif ((rest)); then
        [[ $kind == path* ]] && @FN@_files "$cur"
    elif ((help)); then
        mapfile -t COMPREPLY < <(compgen -W "$subs" -X help -- "$cur")
    elif ((!dashdash)) && [[ $cur == -*=* ]]; then
        [[ " $files " == *" ${cur%%=*} "* ]] && @FN@_files "${cur#*=}" "${cur%%=*}="
    elif ((!dashdash)) && [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$opts" -- "$cur")
    elif ((npos == 0 && !dashdash)) && [[ -n $subs ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$subs" -- "$cur")
    else
        positionals=($kinds)
        [[ ${positionals[npos]-} == path* ]] && @FN@_files "$cur"
    fi
    return 0
}

complete -F @FN@ @NAME@
)sh";

// ---- zsh ----

constexpr std::string_view zsh_head = R"sh(#compdef @NAME@
# zsh completion for @NAME@
# Generated from the command definitions of @NAME@; regenerate rather than edit.

# Sets, in the caller's locals, what the command at path $1 accepts (an alias
# stands for its command); fails for a path that names no visible command.
#   node    the command's path
#   subs    its visible subcommands, offered at its first free word (name:about)
#   opts    option spellings, offered for a word that starts with "-" (spelling:help)
#   valued  options whose value is the next word
#   files   options whose value is a file name
#   kinds   its positionals in order: text or path; "..." marks the last one,
#           which takes every remaining word
@FN@_command() {
  case $1 in
)sh";

// Same steps as in bash, with zsh's own indexing: words and arrays start at 1, hence the loop from
// 2 and `kinds[npos + 1]`. `(Ie)` searches for an exact element and yields 0 when there is none,
// which reads as false. No branch for a separate `=` is needed, as zsh keeps `--name=x` in one
// word; `compset` moves the part up to `=` out of the way before `_files` runs. The closing test
// serves two ways of loading: autoloaded, the file's body runs as the function and completes at
// once; sourced, it registers the function.
constexpr std::string_view zsh_tail = R"sh(    (*) return 1 ;;
  esac
}

@FN@() {
  local node word kind value
  local -a subs opts valued files kinds
  integer i npos=0 dashdash=0 rest=0 help=0
  @FN@_command @NAME@
  # Read the words before the cursor as the parser does.
  for ((i = 2; i < CURRENT; i++)); do
    word=${words[i]}
    if [[ -n $value ]]; then
      value=
    elif ((rest)); then
      :
    elif ((help)); then
      @FN@_command "$node $word" || return 1
    elif ((!dashdash)) && [[ $word == -?* ]]; then
      if [[ $word == -- ]]; then
        dashdash=1
      elif ((${valued[(Ie)$word]})); then
        value=$word
      fi
    elif ((npos == 0 && !dashdash && $#subs)) && @FN@_command "$node $word"; then
      :
    elif ((npos == 0 && !dashdash && $#subs)) && [[ $word == help ]]; then
      help=1
    else
      ((npos < $#kinds)) || return 1
      kind=${kinds[npos + 1]}
      [[ $kind == *... ]] && rest=1
      npos+=1
    fi
  done

  if [[ -n $value ]]; then
    ((${files[(Ie)$value]})) && _files
  elif ((rest)); then
    [[ $kind == path* ]] && _files
  elif ((help)); then
    subs=(${subs:#help:*})
    _describe -t commands 'command' subs
  elif ((!dashdash)) && [[ $PREFIX == -*=* ]]; then
    if ((${files[(Ie)${PREFIX%%=*}]})); then
      compset -P '*='
      _files
    fi
  elif ((!dashdash)) && [[ $PREFIX == -* ]]; then
    _describe -t options 'option' opts
  elif ((npos == 0 && !dashdash && $#subs)); then
    _describe -t commands 'command' subs
  else
    [[ ${kinds[npos + 1]} == path* ]] && _files
  fi
}

if [[ $funcstack[1] == @FN@ ]]; then
  @FN@ "$@"
else
  compdef @FN@ @NAME@
fi
)sh";

// ---- fish ----

constexpr std::string_view fish_head = R"sh(# fish completion for @NAME@
# Generated from the command definitions of @NAME@; regenerate rather than edit.

# Prints what the command at path $argv[1] accepts, one fact a line (an alias
# stands for its command); prints nothing and fails for a path that names no
# visible command.
#   node PATH            the command's path
#   sub NAME<tab>ABOUT   a visible subcommand, offered at its first free word
#   opt SPELLING<tab>HELP an option spelling, offered for a word that starts with "-"
#   valued SPELLING      an option whose value is the next word
#   file SPELLING        an option whose value is a file name
#   kind KIND            the next positional: text or path; "..." marks the
#                        last one, which takes every remaining word
function @FN@_command
    switch $argv[1]
)sh";

// Facts are lines here, and each `string replace -rf` picks the lines with one keyword and strips
// it. A failed lookup prints nothing, so the result goes to `next` first; writing it straight into
// `facts` would lose the current command's facts before the positional branch needs them. `set`
// keeps the exit status of its command substitution, which lets the lookup serve as a condition.
// The final `complete` turns off fish's default file names with `-f`, so paths appear only through
// `__fish_complete_path`.
constexpr std::string_view fish_tail = R"sh(        case '*'
            return 1
    end
end

function @FN@_complete
    set -l words (commandline -opc)
    set -e words[1]
    set -l cur (commandline -ct)
    set -l facts (@FN@_command @NAME@)
    set -l node @NAME@
    set -l next
    set -l kinds
    set -l kind
    set -l value
    set -l npos 0
    set -l dashdash 0
    set -l rest 0
    set -l help 0
    # Read the words before the cursor as the parser does.
    for word in $words
        if test -n "$value"
            set value
        else if test $rest = 1
            continue
        else if test $help = 1
            set facts (@FN@_command "$node $word"); or return
            set node (string replace -rf -- '^node ' '' $facts)
        else if test $dashdash = 0; and string match -q -- '-?*' $word
            if test $word = --
                set dashdash 1
            else if contains -- $word (string replace -rf -- '^valued ' '' $facts)
                set value $word
            end
        else if test $npos = 0 -a $dashdash = 0; and string match -q -- 'sub *' $facts
            and set next (@FN@_command "$node $word")
            set facts $next
            set node (string replace -rf -- '^node ' '' $facts)
        else if test $npos = 0 -a $dashdash = 0; and string match -q -- 'sub *' $facts
            and test $word = help
            set help 1
        else
            set kinds (string replace -rf -- '^kind ' '' $facts)
            set npos (math $npos + 1)
            test $npos -le (count $kinds); or return
            set kind $kinds[$npos]
            string match -q -- '*...' $kind; and set rest 1
        end
    end

    set -l files (string replace -rf -- '^file ' '' $facts)
    if test -n "$value"
        contains -- $value $files; and __fish_complete_path $cur
    else if test $rest = 1
        string match -q -- 'path*' $kind; and __fish_complete_path $cur
    else if test $help = 1
        string replace -rf -- '^sub ' '' $facts | string match -rv '^help\t'
    else if test $dashdash = 0; and string match -q -- '-*=*' $cur
        set -l parts (string split -m1 = -- $cur)
        if contains -- $parts[1] $files
            __fish_complete_path $parts[2] | string replace -r -- '^' "$parts[1]="
        end
    else if test $dashdash = 0; and string match -q -- '-*' $cur
        string replace -rf -- '^opt ' '' $facts
    else if test $npos = 0 -a $dashdash = 0; and string match -q -- 'sub *' $facts
        string replace -rf -- '^sub ' '' $facts
    else
        set kinds (string replace -rf -- '^kind ' '' $facts)
        set npos (math $npos + 1)
        test $npos -le (count $kinds); and string match -q -- 'path*' $kinds[$npos]
        and __fish_complete_path $cur
    end
end

complete -c @NAME@ -f -k -a '(@FN@_complete)'
)sh";

}  // namespace

std::string bash_completion(const Command& root) {
  // The prefix makes the main function `_prog`; the helpers in the templates add `_command` and
  // `_files` to that name.
  const std::string function = text::concat({"_", identifier(root.name)});
  std::string out = filled(bash_head, root.name, function);
  for (const Node& node : nodes_of(root)) {
    out += "    " + case_keys(node, " | ") + ")";
    // Kept on the label's line as a comment, which works because summary() has removed line
    // breaks.
    if (!node.about.empty()) out += " # " + node.about;
    out += "\n        node=" + sh_quote(node.path);
    // All six variables are assigned in each branch, even when empty. They still hold the parent's
    // facts, and a leaf without `subs=''` would have its first positional tried as a subcommand.
    out += "\n        subs=" + sh_quote(joined(words_of(node.subs)));
    out += "\n        opts=" + sh_quote(joined(words_of(node.opts)));
    // The tail searches for the spelling with a space on both sides, so `--per` does not match
    // inside `--period`.
    out += "\n        valued=" + sh_quote(joined(node.valued));
    out += "\n        files=" + sh_quote(joined(node.files));
    out += "\n        kinds=" + sh_quote(joined(node.kinds));
    out += "\n        ;;\n";
  }
  // The tail opens with the catch-all `*)` label. The first matching label wins, so it has to
  // follow the node branches.
  out += filled(bash_tail, root.name, function);
  return out;
}

namespace {

// A zsh array assignment, one element a line when there are several.
std::string zsh_array(std::string_view name, const std::vector<std::string>& items) {
  // Items are written as they come, so callers pass them already quoted. An empty list gives
  // `files=()`, which is needed to clear what the parent's branch had set.
  std::string out = "      ";
  out += name;
  out += "=(";
  if (items.size() == 1) return out + items.front() + ")\n";
  for (const std::string& item : items) out += "\n        " + item;
  out += items.empty() ? ")\n" : "\n      )\n";
  return out;
}

// `name:description` items for _describe, quoted.
std::vector<std::string> described(const std::vector<Entry>& entries) {
  std::vector<std::string> out;
  for (const Entry& entry : entries) {
    std::string item;
    for (const char c : entry.word) {
      // _describe splits an item at its first unescaped colon. The word `a:b` with description
      // `Text` becomes `a\:b:Text`; colons in the description can stay as they are.
      if (c == ':') item += '\\';
      item += c;
    }
    if (!entry.description.empty()) item += ":" + entry.description;
    out.push_back(sh_quote(item));
  }
  return out;
}

std::vector<std::string> quoted(const std::vector<std::string>& words) {
  std::vector<std::string> out;
  out.reserve(words.size());
  for (const std::string& word : words) out.push_back(sh_quote(word));
  return out;
}

}  // namespace

std::string zsh_completion(const Command& root) {
  const std::string function = text::concat({"_", identifier(root.name)});
  std::string out = filled(zsh_head, root.name, function);
  for (const Node& node : nodes_of(root)) {
    // The opening parenthesis pairs with the closing one around the whole pattern list, giving
    // `('prog send'|'prog deliver')`.
    out += "    (" + case_keys(node, "|") + ")";
    if (!node.about.empty()) out += " # " + node.about;
    out += "\n      node=" + sh_quote(node.path) + "\n";
    out += zsh_array("subs", described(node.subs));
    out += zsh_array("opts", described(node.opts));
    out += zsh_array("valued", quoted(node.valued));
    out += zsh_array("files", quoted(node.files));
    out += zsh_array("kinds", quoted(node.kinds));
    out += "      ;;\n";
  }
  out += filled(zsh_tail, root.name, function);
  return out;
}

std::string fish_completion(const Command& root) {
  // Fish gets two leading underscores where the other shells get one.
  const std::string function = text::concat({"__", identifier(root.name)});
  std::string out = filled(fish_head, root.name, function);
  for (const Node& node : nodes_of(root)) {
    out += "        case";
    // In fish the alternatives of a `case` are separate arguments, so the keys are written with
    // spaces between them and not through case_keys().
    for (const std::string& key : node.keys) out.append(" ").append(fish_quote(key));
    if (!node.about.empty()) out += " # " + node.about;
    // printf reuses its format for each further argument, so one call prints one fact a line. The
    // node line comes first and is always there, so the call has at least one argument.
    out += "\n            printf '%s\\n' " + fish_quote("node " + node.path);
    // Each fact begins by continuing the previous line with a backslash. The last one thus leaves
    // no dangling continuation, and the line break written after the loops ends the command.
    auto line = [&out](const std::string& fact) { out += " \\\n                " + fact; };
    // A described fact: "KEY WORD", a tab, the description.
    auto described_line = [&line](std::string_view key, const Entry& entry) {
      std::string fact = fish_quote(std::string(key) + " " + entry.word);
      // The `\t` stands between two quoted parts because fish expands it only outside quotes.
      // `'sub start'\t'Start a live agent'` is still a single argument, and fish shows what
      // follows the tab as the description.
      if (!entry.description.empty()) fact += "\\t" + fish_quote(entry.description);
      line(fact);
    };
    for (const Entry& sub : node.subs) described_line("sub", sub);
    for (const Entry& opt : node.opts) described_line("opt", opt);
    // These facts are only matched against typed words, not offered, so they carry no description.
    for (const std::string& spelling : node.valued) line(fish_quote("valued " + spelling));
    for (const std::string& spelling : node.files) line(fish_quote("file " + spelling));
    for (const std::string& kind : node.kinds) line(fish_quote("kind " + kind));
    out += '\n';
  }
  out += filled(fish_tail, root.name, function);
  return out;
}

}  // namespace cmdline
