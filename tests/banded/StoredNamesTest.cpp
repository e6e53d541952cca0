// The names stored layouts, scripts and the inspector read: the library's classes and
// enumerations are declared in a namespace of their own, which must never reach a class's name, an
// enumeration's or a stored value's.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "banded/RLPDFFilter.h"
#include "banded/RLReport.h"
#include "banded/RLUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Filer.h"

using namespace banded;

namespace stored_names_test {

TEST(StoredNames, ClassesEnumerationsAndPropertyTypesKeepTheirOwnNames) {
  TComponent owner(nullptr);
  const struct {
    TComponent* Object;
    const char* ClassName;
    const char* NewName;
  } classes[] = {
      {new TRLReport(&owner), "TRLReport", "RLReport1"},
      {new TRLBand(&owner), "TRLBand", "RLBand1"},
      {new TRLLabel(&owner), "TRLLabel", "RLLabel1"},
      {new TRLPDFFilter(&owner), "TRLPDFFilter", "RLPDFFilter1"},
  };
  for (const auto& c : classes) {
    EXPECT_EQ(c.Object->ClassName(), c.ClassName);
    EXPECT_EQ(NewComponentName(*c.Object), c.NewName);
  }

  const struct {
    const TEnumInfo& Info;
    const char* Name;
    int Value;
    const char* ValueName;
  } enumerations[] = {
      {EnumTypeInfo(btDetail), "TRLBandType", btSummary, "btSummary"},
      {EnumTypeInfo(pbPrint), "TRLPreviewFormButtons", pbSave, "pbSave"},
      {EnumTypeInfo(TRLPageOrientation{}), "TRLPageOrientation",
       int(TRLPageOrientation::poLandscape), "poLandscape"},
  };
  for (const auto& e : enumerations) {
    EXPECT_EQ(e.Info.Name(), e.Name);
    EXPECT_EQ(GetEnumName(e.Info, e.Value), e.ValueName);
    EXPECT_EQ(GetEnumValue(e.Info, e.ValueName), e.Value);
  }

  const TClass band = TRLBand::StaticClass();
  EXPECT_EQ(GetPropInfo(band, "BandType")->TypeName(), "TRLBandType");
  EXPECT_EQ(GetPropInfo(band, "Borders")->TypeName(), "TRLBorders");
  EXPECT_EQ(GetPropInfo(band, "Anchors")->TypeName(), "set of TRLControlAnchorsType");
}

// A band's properties written as a stored layout holds them and read back into a new band: the
// values travel by their names, unqualified.
TEST(StoredNames, ABandsPropertiesReadBackFromTheirStream) {
  TRLBand band(nullptr);
  band.SetBandType(btSummary);
  band.SetCompletion(ctFullPage);
  band.SetAnchors({fkLeft, fkBottom});
  band.Borders().SetSides(sdAll);
  TStringStream stream;
  {
    TWriter writer(stream);
    writer.WriteProperties(&band);
  }
  const std::string bytes = stream.DataString();
  for (const char* name : {"btSummary", "ctFullPage", "fkLeft", "fkBottom", "sdAll"})
    EXPECT_NE(bytes.find(name), std::string::npos) << name;
  EXPECT_EQ(bytes.find("::"), std::string::npos);

  TRLBand copy(nullptr);
  stream.SetPosition(0);
  TReader reader(stream);
  while (stream.Position() < stream.Size()) reader.ReadProperty(&copy);
  EXPECT_EQ(copy.BandType(), btSummary);
  EXPECT_EQ(copy.Completion(), ctFullPage);
  EXPECT_EQ(copy.Anchors(), (TRLControlAnchors{fkLeft, fkBottom}));
  EXPECT_EQ(copy.Borders().Sides(), sdAll);
}

}  // namespace stored_names_test
