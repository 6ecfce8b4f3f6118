// The hub's data import command opens the import window on the hub's connection.

#include "test_hub_fixture.h"

#include "import/Exzomardataimportfrm.h"

#include <QComboBox>

namespace vv::test {
namespace {

class ImportWindowCommand : public HubTest {};

TEST_P(ImportWindowCommand, CommandIsProvidedAndOpensTheWindowOnTheHubsDatabase) {
    hub::TVavavaRoriDM& h = makeHub();
    ASSERT_TRUE(h.isCommandProvided(h.actImportPersonsData));
    const std::optional<hub::FormClass> fc =
        hub::FindFormClass(h.formClassOf(h.actImportPersonsData));
    ASSERT_TRUE(fc.has_value());
    std::unique_ptr<QWidget> w(fc->create(nullptr));
    auto* window = qobject_cast<import::TexZomarDataImport*>(w.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("数据导入"));
    EXPECT_EQ(window->importer().system(), &h.ADOConn());
    // The states come from the hub's database, the usual one chosen.
    auto* state = window->findChild<QComboBox*>(QStringLiteral("cbState"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->currentData().toInt(), 2);
    EXPECT_EQ(window->config().stateCode.toInt(), 2);
}

VV_INSTANTIATE_BACKENDS(ImportWindowCommand);

}  // namespace
}  // namespace vv::test
