// The executable's version as an ELF note of our own (name "Quelvimo", type 1, four 16-bit
// numbers), which GetBuildInfo reads back from the file. The numbers come from the project's
// version through the build; the note lands in a PT_NOTE segment, so stripping keeps it.

#define QUELVIMO_STR2(x) #x
#define QUELVIMO_STR(x) QUELVIMO_STR2(x)

// Written in assembly so that the section gets the note type whatever the compiler makes of
// section attributes.
asm(".pushsection .note.quelvimo.version, \"a\", @note\n"
    ".balign 4\n"
    ".long 9\n"  // name size: "Quelvimo" and its zero
    ".long 8\n"  // description size: four 16-bit numbers
    ".long 1\n"  // type: version
    ".asciz \"Quelvimo\"\n"
    ".balign 4\n"
    ".short " QUELVIMO_STR(QUELVIMO_VERSION_MAJOR) ", " QUELVIMO_STR(QUELVIMO_VERSION_MINOR) ", "
    QUELVIMO_STR(QUELVIMO_VERSION_RELEASE) ", " QUELVIMO_STR(QUELVIMO_VERSION_BUILD) "\n"
    ".balign 4\n"
    ".popsection\n");
