// The connections dialog's stores, checked with crudini as an outside reader of the files:
// rows read from both stores, written back each to its own store with the rest of the file
// kept, kinds moved, deletions, a store that cannot be written named and left as it was, and
// damaged or large stores listing what they hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "report/designer/vdxConnEditor.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace {

std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[256];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
  if (pipe) pclose(pipe);
  return out;
}

// crudini's reading of a store's connections: "name=value" lines, or "missing" without the
// section.
std::string Section(const std::string& file) {
  const std::string out =
      Shell("crudini --get --format=ini '" + file + "' 'Software\\Vendarolixco\\Connections' 2>&1");
  if (out.find("Section not found") != std::string::npos ||
      out.find("No such") != std::string::npos)
    return "missing";
  std::string lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '[') continue;
    std::erase(line, ' ');
    lines += (lines.empty() ? "" : ";") + line;
  }
  return lines;
}

std::string Rows(const TvdxConnEditorModel& model) {
  std::string text;
  for (const TvdxConnection& row : model.Rows)
    text += (text.empty() ? "" : ";") + row.Name + "/" + TvdxConnEditorModel::KindText(row.System) +
            "/" + row.ConnectionString;
  return text;
}

struct TStores {
  TScratchFolder Folder;
  std::string Machine = Folder.Path + "etc/registry.ini";
  std::string User = Folder.Path + "home/quelvimo/registry.ini";
  TStores() { std::filesystem::create_directories(Folder.Path + "etc"); }
};

TEST(ConnectionsDialogTest, CloseWritesEachStoreFromItsRows) {
  TStores s;
  TvdxConnEditorModel model(s.Machine, s.User);
  model.Show();
  EXPECT_EQ(Rows(model), "");
  EXPECT_EQ(model.Close(), "");
  EXPECT_EQ(Section(s.Machine), "");
  EXPECT_EQ(Section(s.User), "") << "both sections made, empty";

  std::ofstream(s.Machine) << "[Other]\nkeep=1\n[Software\\Vendarolixco\\Connections]\n"
                              "Sales=Provider=A\nStock=Provider=B\n";
  std::ofstream(s.User) << "[Software\\Vendarolixco\\Connections]\nSales=Provider=C\n";
  model.Show();
  EXPECT_EQ(Rows(model), "Sales/System/Provider=A;Stock/System/Provider=B;Sales/User/Provider=C");

  model.Rows[1].System = false;                              // Stock moves to the user's store
  model.Rows.erase(model.Rows.begin());                      // the system's Sales goes
  model.Rows.push_back({"Other", true, "Other type", "x"});  // no type of ours: not written
  EXPECT_EQ(model.Close(), "");
  EXPECT_EQ(Section(s.Machine), "");
  EXPECT_EQ(Section(s.User), "Stock=Provider=B;Sales=Provider=C") << "in row order";
  EXPECT_EQ(Shell("crudini --get '" + s.Machine + "' Other keep"), "1\n") << "the rest kept";
}

TEST(ConnectionsDialogTest, AStoreThatCannotBeWrittenIsNamedAndTheOtherWritten) {
  TStores s;
  const std::string missing = s.Folder.Path + "nowhere/registry.ini";
  TvdxConnEditorModel model(missing, s.User);
  model.Rows = {{"A", true, AdoConnectionType, "1"}, {"B", false, AdoConnectionType, "2"}};
  EXPECT_EQ(model.Close(), "Unable to write to " + missing);
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_EQ(Section(s.User), "B=2");

  // A store that exists but cannot be read is never written over.
  std::filesystem::create_directories(s.Machine + ".d");
  TvdxConnEditorModel unreadable(s.Machine + ".d", s.User);
  unreadable.Show();
  EXPECT_EQ(Rows(unreadable), "B/User/2");
  EXPECT_NE(unreadable.Close().find(s.Machine + ".d"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(s.Machine + ".d"));
}

TEST(ConnectionsDialogTest, DamagedAndLargeStoresListWhatTheyHold) {
  TStores s;
  {
    std::ofstream out(s.Machine);
    out << "garbage line\n\x01\x02\n[Software\\Vendarolixco\\Connections]\nno equals sign\n"
           "Good=1\n=nameless\n";
  }
  {
    std::filesystem::create_directories(s.Folder.Path + "home/quelvimo");
    std::ofstream out(s.User);
    out << "[Software\\Vendarolixco\\Connections]\n";
    for (int i = 0; i < 10000; ++i) out << "C" << i << "=v" << i << "\n";
  }
  TvdxConnEditorModel model(s.Machine, s.User);
  model.Show();
  ASSERT_GE(model.Rows.size(), 10001u);
  EXPECT_NE(Rows(model).find("Good/System/1"), std::string::npos);
  EXPECT_EQ(model.Rows.back().Name, "C9999");
  EXPECT_EQ(model.Close(), "");
  EXPECT_EQ(Shell("crudini --get '" + s.User + "' 'Software\\Vendarolixco\\Connections' C9999"),
            "v9999\n");
}

}  // namespace
