-- Gathor's device database: the meter list and the empty pattern from which every meter's two
-- data tables (<TableName>_T current values, <TableName>_S hourly archive) are copied.
-- Written for both SQLite and PostgreSQL; the build turns it into the shipped empty database.
CREATE TABLE "Devices" (
    "DeviceID" TEXT NOT NULL PRIMARY KEY,
    "Abonent" TEXT,
    "Address" TEXT,
    "Port" TEXT,
    "Baud" TEXT,
    "LinkType" TEXT DEFAULT 'SERIAL',
    "Phone" TEXT,
    "Pulse" INTEGER DEFAULT 0,
    "LastChecked" TIMESTAMP,
    "QueryHour" INTEGER DEFAULT 25,
    "QueryMinute" INTEGER DEFAULT 0,
    "QueryRetry" INTEGER DEFAULT 3,
    "TableName" TEXT,
    -- the polling station that stored the meter's data last
    "Station" TEXT
);

CREATE TABLE "Template" (
    "Date" TIMESTAMP,
    "Data" TEXT
);
