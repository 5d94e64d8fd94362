// A generated demo installation for the tests (escala 1), and small query helpers.
#pragma once

#include "data/fb.h"
#include "demo/demo.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace sigap::test {

struct DemoInstallation
{
    explicit DemoInstallation(quint64 semente, int escala = 1)
    {
        root = dir.path();
        file = demo::demoDatabaseFile(root);
        QDir().mkpath(root + QStringLiteral("/base/ARQ%1").arg(demo::DemoYear));
        demo::DemoOptions options;
        options.semente = semente;
        options.escala = escala;
        summary = demo::createDemoDatabase(file, options);
        demo::writeDemoIni(root);
        attachment = fb::Attachment::open(file);
    }

    QTemporaryDir dir;
    QString root, file;
    demo::DemoSummary summary;
    fb::Attachment attachment;
};

// The demo of seed 2026, generated once per test process and only read by the tests.
inline DemoInstallation &sharedDemo()
{
    static std::unique_ptr<DemoInstallation> demo = std::make_unique<DemoInstallation>(2026);
    return *demo;
}

// Every row of a select, each column as text (NULL as a null QVariant).
QList<QVariantList> selectRows(fb::Attachment &attachment, const QString &sql, const fb::Params &params = {});
// The first column of the first row in cents (an empty sum counts as 0).
qint64 cents(fb::Attachment &attachment, const QString &sql, const fb::Params &params = {});
qint64 count(fb::Attachment &attachment, const QString &sql, const fb::Params &params = {});
// A digest of every row of every table, in a canonical order.
QByteArray databaseDigest(fb::Attachment &attachment);

} // namespace sigap::test
