// Writes the Markdown reference of the grammar of markdown_grammar.hpp to
// standard output, for tests/markdown_test.sh to lint and render.
#include <cstdio>
#include <string>

#include "docs/markdown.hpp"
#include "markdown_grammar.hpp"

int main() {
  const std::string text = docs::markdown(markdown_grammar::kRoot, markdown_grammar::page());
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}
