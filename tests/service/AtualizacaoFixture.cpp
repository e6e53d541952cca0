// Stands in for another build of the service in the update tests: its version note is set by
// the build, and when started it only appends its version and its arguments, as
// "4.0.10.0 [arg1][arg2]", to "iniciado.log" in its working folder.
#include <cstdio>

#define FIXTURE_STR2(x) #x
#define FIXTURE_STR(x) FIXTURE_STR2(x)

int main(int argc, char** argv) {
  std::FILE* log = std::fopen("iniciado.log", "a");
  if (!log) return 1;
  std::fputs(
      FIXTURE_STR(QUELVIMO_VERSION_MAJOR) "." FIXTURE_STR(QUELVIMO_VERSION_MINOR) "." FIXTURE_STR(
          QUELVIMO_VERSION_RELEASE) "." FIXTURE_STR(QUELVIMO_VERSION_BUILD) " ",
      log);
  for (int i = 1; i < argc; ++i) std::fprintf(log, "[%s]", argv[i]);
  std::fputc('\n', log);
  return std::fclose(log) == 0 ? 0 : 1;
}
