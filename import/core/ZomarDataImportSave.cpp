/*
 * Moves an import's settings between a ZomarImport and a configuration file. SaveToFile first
 * turns the live value maps into panels and then writes the file atomically. LoadFromFile parses
 * the file and checks the stored connection and source table before it replaces the import's
 * configuration and source and clears its value maps. Failures surface as ZdiError.
 */
#include "import/core/ZomarDataImportSave.h"

#include "db/DbError.h"
#include "import/core/ZomarImport.h"
#include "import/sources/ConnectionText.h"
#include "import/sources/FileSource.h"
#include "util/FileErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vv::import {

void TZomarDataImportSave::checkTarget() {
    if (!target_)
        throw ZdiError(QStringLiteral("错误编号:10001：无效的导入窗口，请与开发人员联系；"));
    if (!target_->system())
        throw ZdiError(
            QStringLiteral("错误编号:10002：无效的系统数据库连接对象，请与开发人员联系；"));
}

// storePanels must run before zdiBytes, or the file would carry the panels as they were at the
// last load rather than the current value maps.
void TZomarDataImportSave::SaveToFile(const QString& name) {
    checkTarget();
    if (target_->config().ThirdDBConnecText.trimmed().isEmpty())
        throw ZdiError(QStringLiteral("错误编号:10003：请先在第一步设置第三方数据库连接信息；"));
    target_->storePanels();
    const QByteArray bytes = zdiBytes(target_->config());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file untouched.
    QSaveFile f(name);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw ZdiError(QStringLiteral("无法写入导入配置文件“%1”：%2")
                           .arg(QFileInfo(name).fileName(), fileErrorReason(f, FileAccess::Write)));
}

bool TZomarDataImportSave::LoadFromFile(const QString& name) {
    checkTarget();
    QFile f(name);
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly))
        throw ZdiError(QStringLiteral("无法读取导入配置文件“%1”：%2")
                           .arg(QFileInfo(name).fileName(), fileErrorReason(f, FileAccess::Read)));
    // The read is capped at 64 MiB to bound memory; parseZdi then rejects anything over its own 16
    // MiB limit.
    const ZdiDocument doc = parseZdi(f.read(64 * 1024 * 1024));
    const ZdiConfig& c = doc.config;
    std::unique_ptr<ExternalSource> source;
    // The connection is opened only when one is stored. A DbError from opening it or listing its
    // tables becomes error 10004.
    if (!c.ThirdDBConnecText.isEmpty()) {
        try {
            source = openSource(SourceSpec::parse(c.ThirdDBConnecText));
            // Reading the table list proves the connection works.
            const QStringList tables = source->tables();
            if (!c.SourceTableName.isEmpty() &&
                !tables.contains(c.SourceTableName, Qt::CaseInsensitive))
                throw ZdiError(
                    QStringLiteral(
                        "错误编号:10005：导入表 【%1】 已经不在导入源数据库中，终止载入；")
                        .arg(c.SourceTableName));
        } catch (const DbError&) {
            throw ZdiError(
                QStringLiteral("错误编号:10004：第三方数据库连接设置已经不再有效,"
                               "因此无法打开第三方数据库,终止载入；"));
        }
    }
    // Reached only after every check has passed, so any throw above leaves the import's previous
    // settings in place. The old value maps are dropped because buildValueMaps rebuilds them from
    // the restored panels.
    target_->config() = c;
    target_->setSource(std::move(source));
    target_->valueMaps().clear();
    return true;
}

}  // namespace vv::import
