#pragma once

#include <QtCore/QString>

// Each area of the account-set database adds its tables here; the order of the
// calls in accountSchema() does not matter, references are ordered on install.
namespace schema {
class Schema;

void addSystemTables(Schema &s); // XT*: operators, rights, modules, log, catalogue
void addCatalogueTables(Schema &s); // XTSqlData, XTSqlField, JBBill
void addBaseDataTables(Schema &s); // JB*, QT*: the firm and its master data
void addModuleGroupTable(Schema &s); // XTModuleGroup: the tree the modules are grouped in
void addReportTables(Schema &s); // XTReport: print templates
void addFrameworkTables(Schema &s); // XTFCondition, XTTableCounter
void addStockTables(Schema &s); // CK*: current stock

// V_CheckUsedFlag: a row for each kind of document the account set holds, over
// the document tables the schema has. Added after every table.
void addCheckUsedFlagView(Schema &s);
QString checkUsedFlagSql(const Schema &s);
} // namespace schema
