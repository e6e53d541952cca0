// The connections dialog's stores. Both go through the in-memory settings file, whose write
// replaces the file at once, so no store is ever left emptied or half-written.
#include "report/designer/vdxConnEditor.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"

namespace report {

TvdxConnEditorModel::TvdxConnEditorModel()
    : TvdxConnEditorModel(MachineRegistryFile(), UserRegistryFile()) {}

TvdxConnEditorModel::TvdxConnEditorModel(std::string machineFile, std::string userFile)
    : FMachineFile(std::move(machineFile)), FUserFile(std::move(userFile)) {}

std::string TvdxConnEditorModel::KindText(bool system) { return system ? "System" : "User"; }

void TvdxConnEditorModel::Show() {
  Rows.clear();
  for (const bool system : {true, false}) {
    try {
      const TMemIniFile store(system ? FMachineFile : FUserFile);
      TStringList names;
      store.ReadSection(ConnectionsSection, names);
      for (int i = 0; i < names.Count(); ++i)
        Rows.push_back({std::string(names.Get(i)), system, AdoConnectionType,
                        store.ReadString(ConnectionsSection, names.Get(i), "")});
    } catch (const std::exception&) {
      // A store that cannot be read lists nothing; Close names it.
    }
  }
}

void TvdxConnEditorModel::WriteStore(const std::string& file, bool system) const {
  if (!system) ForceDirectories(ExtractFilePath(file));
  TMemIniFile store(file);
  store.EraseSection(ConnectionsSection);
  // The section's header alone, so that a store without connections still has the key.
  TStringList lines;
  store.GetStrings(lines);
  lines.Add(std::string("[") + ConnectionsSection + "]");
  store.SetStrings(lines);
  for (const TvdxConnection& row : Rows)
    if (row.System == system && row.Type == AdoConnectionType)
      store.WriteString(ConnectionsSection, row.Name, row.ConnectionString);
  store.UpdateFile();
}

std::string TvdxConnEditorModel::Close() const {
  std::string message;
  for (const bool system : {true, false}) {
    try {
      WriteStore(system ? FMachineFile : FUserFile, system);
    } catch (const Exception& e) {
      message += (message.empty() ? "" : "\n") + e.Message();
    }
  }
  return message;
}

}  // namespace report
