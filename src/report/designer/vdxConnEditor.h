// The connections dialog without its window: the named connection strings of the machine's and
// the user's registry stores as rows, and both stores rewritten from the rows on Close. Each
// store is written whole to a new file renamed over the old one, so a failure leaves it as it
// was; a store that cannot be written is named and the other is still written.
#pragma once

#include <string>
#include <vector>

namespace report {

// The stores' section, which the report reads when a template names its connection.
inline constexpr const char* ConnectionsSection = "Software\\Vendarolixco\\Connections";
// The one connection type rows carry.
inline constexpr const char* AdoConnectionType = "ADO Database";

struct TvdxConnection {
  std::string Name;
  // The machine's store ("System") or the user's ("User").
  bool System = true;
  std::string Type = AdoConnectionType;
  std::string ConnectionString;
};

class TvdxConnEditorModel {
public:
  // The stores, by default MachineRegistryFile and UserRegistryFile.
  TvdxConnEditorModel();
  TvdxConnEditorModel(std::string machineFile, std::string userFile);

  // The machine's connections, then the user's, in file order; a store that cannot be read
  // adds none.
  void Show();
  std::vector<TvdxConnection> Rows;

  // "System" or "User".
  static std::string KindText(bool system);

  // Rewrites the section of each store from the rows of its kind and type, the rest of each
  // file kept; the user's folder is made when missing. Answers one message naming every store
  // that could not be read or written ("" when both were written); such a store is unchanged.
  std::string Close() const;

private:
  // Throws the store's error; nothing is written then.
  void WriteStore(const std::string& file, bool system) const;

  std::string FMachineFile;
  std::string FUserFile;
};

}  // namespace report
