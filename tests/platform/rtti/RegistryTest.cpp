// The class registry and published methods: creating by name with an owner, the registry's
// texts, and a bank-like rule class whose operations are looked up and called by name.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Fixtures.h"
#include "platform/rtl/Format.h"
#include "platform/rtti/Published.h"
#include "platform/rtti/RegistrationLoader.h"

namespace {

// Another class that claims the name of a registered one.
class TImpostorView : public TComponent {
public:
  using TComponent::TComponent;
  static TClass StaticClass() {
    return DefineClass<TImpostorView, TComponent>("TTESTVIEW",
                                                  [](TClassBuilder<TImpostorView>&) {});
  }
  TClass ClassType() const override { return StaticClass(); }
};

void RegisterTestClasses() {
  RegisterClasses(
      {TTestView::StaticClass(), TTestBanco001::StaticClass(), TTestBanco237::StaticClass()});
}

}  // namespace

TEST(Registry, CreatesRegisteredClassByNameWithItsOwner) {
  RegisterTestClasses();
  TComponent owner(nullptr);
  TClass cls = FindClass("ttestview");
  ASSERT_EQ(cls, TTestView::StaticClass());
  TPersistent* made = cls->Create(&owner);
  auto* view = dynamic_cast<TTestView*>(made);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Owner(), &owner);
  EXPECT_EQ(owner.Components(0), view);
  EXPECT_EQ(view->ClassName(), "TTestView");
  EXPECT_EQ(view->ClassParent(), TComponent::StaticClass());
  EXPECT_TRUE(view->InheritsFrom(TPersistent::StaticClass()));
  EXPECT_FALSE(view->InheritsFrom(TCollection::StaticClass()));
  EXPECT_EQ(TPersistent::StaticClass()->ClassParent()->ClassName(), "TObject");
}

// Ancestry is read from each record's line of ancestors; it must answer as the walk up the
// parents does for every pair of a tree with branches, a second root, records hung below the
// platform's own and records of different depths that share a depth index.
TEST(Registry, InheritsFromAnswersAsTheWalkUpTheParents) {
  std::vector<std::unique_ptr<TMetaClass>> made;
  auto make = [&made](const char* name, TClass parent) {
    made.push_back(std::make_unique<TMetaClass>(name, parent));
    return made.back().get();
  };
  const TClass root = make("TRoot", nullptr);
  const TClass left = make("TLeft", root);
  const TClass right = make("TRight", root);
  const TClass leftDeep = make("TLeftDeep", make("TLeftMid", left));
  const TClass rightDeep = make("TRightDeep", make("TRightMid", right));
  const TClass other = make("TOtherRoot", nullptr);
  make("TOtherChild", other);
  make("TBelowView", make("TViewChild", TTestView::StaticClass()));
  make("TBelowItem", TTestItem::StaticClass());
  std::vector<TClass> classes = {nullptr,
                                 TPersistent::StaticClass(),
                                 TComponent::StaticClass(),
                                 TTestView::StaticClass(),
                                 TTestItem::StaticClass(),
                                 TCollection::StaticClass()};
  for (const auto& record : made) classes.push_back(record.get());
  auto walk = [](TClass cls, TClass ancestor) {
    for (TClass c = cls; c; c = c->ClassParent())
      if (c == ancestor) return true;
    return false;
  };
  for (TClass cls : classes) {
    if (!cls) continue;
    for (TClass ancestor : classes)
      EXPECT_EQ(cls->InheritsFrom(ancestor), walk(cls, ancestor))
          << cls->ClassName() << " from " << (ancestor ? ancestor->ClassName() : "null");
  }
  EXPECT_TRUE(leftDeep->InheritsFrom(left));
  EXPECT_FALSE(rightDeep->InheritsFrom(left));
}

TEST(Registry, RegistersAncestorsAndRejectsAnotherClassOfTheSameName) {
  RegisterTestClasses();
  EXPECT_EQ(GetClass("TComponent"), TComponent::StaticClass());
  EXPECT_EQ(GetClass("TPersistent"), TPersistent::StaticClass());
  EXPECT_EQ(GetClass("TObject"), nullptr);
  RegisterClass(TTestView::StaticClass());
  try {
    RegisterClass(TImpostorView::StaticClass());
    FAIL() << "a second class named TTestView was registered";
  } catch (const EFilerError& e) {
    EXPECT_EQ(e.Message(), "A class named TTESTVIEW already exists");
  }
  EXPECT_EQ(GetClass("TTestView"), TTestView::StaticClass());
}

TEST(Registry, UnregisteringRemovesOnlyTheClassOfThatName) {
  RegisterTestClasses();
  UnRegisterClass(TImpostorView::StaticClass());
  EXPECT_EQ(GetClass("TTestView"), TTestView::StaticClass());
  UnRegisterClass(TTestView::StaticClass());
  UnRegisterClass(nullptr);
  EXPECT_EQ(GetClass("TTestView"), nullptr);
  EXPECT_EQ(GetClass("TComponent"), TComponent::StaticClass());
  UnRegisterClass(TTestView::StaticClass());
  RegisterClass(TImpostorView::StaticClass());
  EXPECT_EQ(GetClass("TTestView"), TImpostorView::StaticClass());
  UnRegisterClass(TImpostorView::StaticClass());
  RegisterTestClasses();
  EXPECT_EQ(GetClass("TTestView"), TTestView::StaticClass());
}

TEST(Registry, UnknownNameFailsWithTheRegistryText) {
  EXPECT_EQ(GetClass("TRLBanco999"), nullptr);
  try {
    FindClass("TRLBanco999");
    FAIL() << "no exception";
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TRLBanco999 not found");
  }
}

// The loader is asked on a miss only, from outside the registry (it registers classes itself),
// and a name it did not bring stays missing; once it has loaded, further misses find it saying
// no.
TEST(Registry, AMissAsksTheRegistrationLoaderAndLooksAgain) {
  UnRegisterClass(TTestView::StaticClass());
  int asked = 0;
  SetRegistrationLoader([&asked] {
    if (asked++ > 0) return false;
    RegisterClass(TTestView::StaticClass());
    return true;
  });
  EXPECT_EQ(GetClass("TComponent"), TComponent::StaticClass());
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(FindClass("TTestView"), TTestView::StaticClass());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(GetClass("TRLBanco999"), nullptr);
  EXPECT_THROW(FindClass("TRLBanco999"), EClassNotFound);
  EXPECT_EQ(asked, 3);
  SetRegistrationLoader(nullptr);
  EXPECT_FALSE(LoadMissingRegistrations());
  RegisterTestClasses();
}

TEST(Registry, AbstractOrItemOnlyClassesAreNotMadeByTheOwnerConstructor) {
  try {
    TTestItem::StaticClass()->Create(nullptr);
    FAIL() << "no exception";
  } catch (const EAbstractError& e) {
    EXPECT_EQ(e.Message(), "Abstract Error");
  }
  EXPECT_TRUE(TTestItem::StaticClass()->CanCreateItem());
  EXPECT_FALSE(TTestView::StaticClass()->CanCreateItem());
}

// The slip engine's lookup: class by "TTestBanco" + code, instance, operation by exact name,
// called without an instance, instance freed.
TEST(PublishedMethods, BankRulesAnswerOperationsLookedUpByName) {
  RegisterTestClasses();
  for (const char* code : {"001", "237"}) {
    SCOPED_TRACE(code);
    TClass cls = GetClass(std::string("TTestBanco") + code);
    ASSERT_NE(cls, nullptr);
    std::unique_ptr<TPersistent> bank(cls->Create(nullptr));
    EXPECT_EQ(bank->ClassType(), cls);
    const TMethodInfo* name = cls->MethodAddress("GetNomeBanco");
    const TMethodInfo* image = cls->MethodAddress("GetImagem");
    ASSERT_TRUE(name && image);
    EXPECT_EQ(name->Invoke(nullptr, {}).AsString(),
              std::string(code) == "001" ? "Banco Um" : "Banco Dois");
    EXPECT_EQ(image->Invoke(nullptr, {}).AsInteger(), 3);  // inherited by 237
    Variant args[] = {Variant("00000012345")};
    EXPECT_EQ(cls->MethodAddress("CalcularDigitoNossoNumero")->Invoke(bank.get(), args).AsString(),
              "5");
  }
}

TEST(PublishedMethods, MissingOperationIsAbsentAndInOutArgumentsComeBack) {
  RegisterTestClasses();
  EXPECT_EQ(TTestBanco001::StaticClass()->MethodAddress("FormatarBoleto"), nullptr);
  EXPECT_EQ(TTestBanco237::StaticClass()->MethodAddress("formatarboleto"), nullptr);
  const TMethodInfo* format = TTestBanco237::StaticClass()->MethodAddress("FormatarBoleto");
  ASSERT_NE(format, nullptr);
  Variant args[] = {Variant("title"), Variant("1234"), Variant("555"), Variant("09"),
                    Variant("DM")};
  EXPECT_TRUE(VarIsEmpty(format->Invoke(nullptr, args)));
  EXPECT_EQ(args[1].AsString(), "01234");
  EXPECT_EQ(args[2].AsString(), "555");
  EXPECT_EQ(args[3].AsString(), "C09");
}

TEST(PublishedMethods, InstanceOfAnotherClassIsRefused) {
  TTestView view(nullptr);
  const TMethodInfo* name = TTestBanco237::StaticClass()->MethodAddress("FormatarBoleto");
  Variant args[5];
  EXPECT_THROW(name->Invoke(&view, args), EInvalidCast);
}

// A library that starts later adds operations to a class defined below it; starting up again
// replaces the operation instead of adding a second one that lookups would never reach.
TEST(PublishedMethods, StartUpCallAddsAndReplacesAnOperationOfARegisteredClass) {
  RegisterTestClasses();
  TClass cls = TTestBanco001::StaticClass();
  PublishMethod(cls, "GerarArquivo", [](TObject*, std::span<Variant>) { return Variant(1); });
  PublishMethod(cls, "GerarArquivo", [](TObject*, std::span<Variant>) { return Variant(2); });
  EXPECT_EQ(cls->MethodAddress("GerarArquivo")->Invoke(nullptr, {}).AsInteger(), 2);
  EXPECT_EQ(TTestBanco237::StaticClass()->MethodAddress("GerarArquivo"),
            cls->MethodAddress("GerarArquivo"));
  EXPECT_EQ(cls->MethodAddress("GetNomeBanco")->Invoke(nullptr, {}).AsString(), "Banco Um");
}
