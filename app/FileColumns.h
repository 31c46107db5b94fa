#pragma once

#include <QIdentityProxyModel>

class QHeaderView;

// The file dialog's list as the user's language writes it: sizes and dates in
// the default locale's forms ("44,5 КБ", "17.12.2024 09:57") and folders
// typed "Папка". Qt's file system model writes sizes and dates in the
// system's locale, which on most machines is not the program's Russian, and
// leaves the folder's type untranslated; the files' types, from the MIME
// data, already follow the default locale.
class TFileColumns : public QIdentityProxyModel {
  public:
    // The file system model's columns.
    enum TColumn { NameColumn, SizeColumn, TypeColumn, DateColumn };

    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
};

// Sets the widths of the list's columns so that a size, a common type name
// and a date show whole in the header's font; the name takes what is left.
void FitFileColumns(QHeaderView& header);
