# Run at build time (cmake -P): writes OUTPUT, a C++ source that holds the
# bytes of each PNG file of ICONS (a list separated by |), in that order, for
# windowIconPngs() (src/frontends/window/window_icon_files.hpp).
string(REPLACE "|" ";" icons "${ICONS}")
set(arrays "")
set(spans "")
set(index 0)
foreach(icon IN LISTS icons)
  file(READ "${icon}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  get_filename_component(name "${icon}" NAME)
  string(APPEND arrays "// ${name}\nconstexpr unsigned char icon${index}[] = {${bytes}};\n")
  string(APPEND spans "icon${index}, ")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new"
  "// Made by cmake/EmbedIcons.cmake from packaging/icons: edit those.\n"
  "#include \"frontends/window/window_icon_files.hpp\"\n\n"
  "namespace lattice {\nnamespace {\n${arrays}"
  "constexpr std::span<const unsigned char> icons[] = {${spans}};\n}  // namespace\n\n"
  "std::span<const std::span<const unsigned char>> windowIconPngs() { return icons; }\n\n}  // namespace lattice\n")
# Rewritten only when the bytes change, so that nothing is rebuilt for nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
