#!/usr/bin/env python3
"""Writes a generated grammar of N commands, for measuring what a grammar
costs to compile, in the engine or in CLI11.

Each command has eight arguments: an optional text positional, three flags
(two with a short letter), two optional 32-bit unsigned options and two
optional text options. Each command fills a record of its own; the root
holds the chosen one's record in a std::variant.

  flat:   the N commands under the root
  nested: the N commands in groups of 16, each group a command of the root

The program parses its own command line and prints which command it got, so
that the grammar is compiled as a program uses it.

usage: generate.py engine|cli11 flat|nested N > grammar.cpp
"""

import sys

GROUP = 16


def records(count):
    """The record of each command, the same in both libraries."""
    return [f"struct C{i} {{ std::optional<std::string> input; bool all = false; "
            f"bool brief = false; bool dry_run = false; std::optional<std::uint32_t> jobs; "
            f"std::optional<std::uint32_t> depth; std::optional<std::string> name; "
            f"std::optional<std::string> tag; }};" for i in range(count)]


def engine(shape, count):
    out = ["#include <cstdint>", "#include <cstdio>", "#include <optional>",
           "#include \"cmdline.hpp\"", "#include <string>", "#include <variant>",
           "#include <vector>", ""]
    out += records(count)
    out.append("")
    for i in range(count):
        out.append(
            f"inline constexpr cmdline::CommandOf c{i}{{cmdline::record<C{i}>, "
            f"{{.name = \"command{i}\", .about = \"Command {i}\"}},\n"
            f"  cmdline::positional<&C{i}::input>().with_help(\"The input\"),\n"
            f"  cmdline::flag<&C{i}::all>().with_short('a').with_help(\"Everything\"),\n"
            f"  cmdline::flag<&C{i}::brief>().with_short('b').with_help(\"Briefly\"),\n"
            f"  cmdline::flag<&C{i}::dry_run>().with_help(\"Change nothing\"),\n"
            f"  cmdline::option<&C{i}::jobs>().with_help(\"How many at once\"),\n"
            f"  cmdline::option<&C{i}::depth>().with_help(\"How deep\"),\n"
            f"  cmdline::option<&C{i}::name>().with_help(\"A name\"),\n"
            f"  cmdline::option<&C{i}::tag>().with_help(\"A tag\")}};")
    out.append("")
    if shape == "flat":
        names = ", ".join(f"C{i}" for i in range(count))
        out.append(f"struct Root {{ std::variant<{names}> command; }};")
        cmds = ", ".join(f"c{i}" for i in range(count))
        out.append(f"inline constexpr auto root_commands = cmdline::subcommands({cmds});")
    else:
        groups = (count + GROUP - 1) // GROUP
        for g in range(groups):
            members = range(g * GROUP, min(count, (g + 1) * GROUP))
            names = ", ".join(f"C{i}" for i in members)
            out.append(f"struct G{g} {{ std::variant<{names}> command; }};")
            cmds = ", ".join(f"c{i}" for i in members)
            out.append(f"inline constexpr auto g{g}_commands = cmdline::subcommands({cmds});")
            out.append(f"inline constexpr cmdline::CommandOf g{g}{{cmdline::record<G{g}>, "
                       f"{{.name = \"group{g}\", .about = \"Group {g}\", "
                       f".subcommand_required = true}}, "
                       f"cmdline::choice(&G{g}::command, g{g}_commands)}};")
        names = ", ".join(f"G{g}" for g in range(groups))
        out.append(f"struct Root {{ std::variant<{names}> command; }};")
        cmds = ", ".join(f"g{g}" for g in range(groups))
        out.append(f"inline constexpr auto root_commands = cmdline::subcommands({cmds});")
    out.append("inline constexpr cmdline::CommandOf root{cmdline::record<Root>, "
               "{.name = \"tool\", .about = \"A generated tool\", .subcommand_required = true}, "
               "cmdline::choice(&Root::command, root_commands)};")
    out.append("""
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  const auto parsed = cmdline::parse_record<root>(args);
  if (const auto* error = std::get_if<cmdline::Error>(&parsed)) {
    std::fprintf(stderr, "%s\\n", cmdline::display(*error).c_str());
    return cmdline::exit_status(error->kind);
  }
  std::printf("%zu\\n", std::get<Root>(parsed).command.index());
  return 0;
}""")
    return "\n".join(out) + "\n"


def cli11(shape, count):
    out = ["#include <CLI/CLI.hpp>", "#include <cstdint>", "#include <cstdio>",
           "#include <optional>", "#include <string>", "#include <variant>", ""]
    out += records(count)
    out.append("")
    for i in range(count):
        out.append(f"""static CLI::App* add_c{i}(CLI::App& parent, C{i}& r) {{
  CLI::App* c = parent.add_subcommand("command{i}", "Command {i}");
  c->add_option("input", r.input, "The input");
  c->add_flag("-a,--all", r.all, "Everything");
  c->add_flag("-b,--brief", r.brief, "Briefly");
  c->add_flag("--dry-run", r.dry_run, "Change nothing");
  c->add_option("--jobs", r.jobs, "How many at once");
  c->add_option("--depth", r.depth, "How deep");
  c->add_option("--name", r.name, "A name");
  c->add_option("--tag", r.tag, "A tag");
  return c;
}}""")
    if shape == "flat":
        names = ", ".join(f"C{i}" for i in range(count))
        out.append(f"using Command = std::variant<{names}>;")
    else:
        groups = (count + GROUP - 1) // GROUP
        for g in range(groups):
            members = range(g * GROUP, min(count, (g + 1) * GROUP))
            names = ", ".join(f"C{i}" for i in members)
            out.append(f"struct G{g} {{ std::variant<{names}> command; }};")
        names = ", ".join(f"G{g}" for g in range(groups))
        out.append(f"using Command = std::variant<{names}>;")
    out.append("""
int main(int argc, char** argv) {
  CLI::App app{"A generated tool", "tool"};
  app.require_subcommand(1);""")
    if shape == "flat":
        for i in range(count):
            out.append(f"  static C{i} r{i};")
            out.append(f"  CLI::App* s{i} = add_c{i}(app, r{i});")
    else:
        groups = (count + GROUP - 1) // GROUP
        for g in range(groups):
            out.append(f"  CLI::App* g{g} = app.add_subcommand(\"group{g}\", \"Group {g}\");")
            out.append(f"  g{g}->require_subcommand(1);")
        for i in range(count):
            out.append(f"  static C{i} r{i};")
            out.append(f"  CLI::App* s{i} = add_c{i}(*g{i // GROUP}, r{i});")
    out.append("  CLI11_PARSE(app, argc, argv);")
    out.append("  Command command;")
    for i in range(count):
        if shape == "flat":
            out.append(f"  if (s{i}->parsed()) command.emplace<{i}>(r{i});")
        else:
            out.append(f"  if (s{i}->parsed()) command.emplace<{i // GROUP}>().command"
                       f".emplace<{i % GROUP}>(r{i});")
    out.append("  std::printf(\"%zu\\n\", command.index());")
    out.append("  return 0;\n}")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("engine", "cli11") or \
            sys.argv[2] not in ("flat", "nested"):
        sys.exit(__doc__.strip().splitlines()[-1])
    library, shape, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    sys.stdout.write((engine if library == "engine" else cli11)(shape, count))


if __name__ == "__main__":
    main()
