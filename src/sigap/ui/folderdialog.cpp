/*
 * Shows the modified date in Qt's non-native file dialog as Brazilian day/month/year text. An
 * identity proxy sits between the dialog's view and its file-system model and changes only the
 * display text of the date column. Every other role and column passes through unchanged.
 */
#include "sigap/ui/folderdialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace sigap {

namespace {

constexpr int kDateColumn = 3; // the file system model's "Date Modified"

class BrazilianDates : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == kDateColumn) {
            // When the source is not a QFileSystemModel or the date is invalid, the base model's
            // own text is shown.
            if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel())) {
                const QDateTime changed = files->lastModified(mapToSource(index));
                if (changed.isValid())
                    return QLocale(QLocale::Portuguese, QLocale::Brazil)
                        .toString(changed, QStringLiteral("dd/MM/yyyy hh:mm"));
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

void useBrazilianDates(QFileDialog &dialog)
{
    // The proxy model only takes effect in Qt's own dialog, so the native one is switched off
    // first. The dialog, as parent, owns the proxy.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new BrazilianDates(&dialog));
}

} // namespace sigap
