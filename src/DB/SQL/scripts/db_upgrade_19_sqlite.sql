PRAGMA defer_foreign_keys = ON;
CREATE TABLE item_icons (
  item INT PRIMARY KEY REFERENCES items,
  filename VARCHAR,
  data TEXT
);
INSERT INTO item_icons (item, filename, data) SELECT idx, iconfilename, icondata FROM items WHERE iconfilename IS NOT NULL;

CREATE TABLE temp AS SELECT * FROM items;
DROP TABLE items;
CREATE TABLE items (
  idx INTEGER PRIMARY KEY AUTOINCREMENT,
  externalid VARCHAR,
  title VARCHAR,
  artists VARCHAR,
  type VARCHAR,
  duration REAL,
  totalduration REAL DEFAULT NULL,
  fadeduration REAL,
  amplification REAL,
  pitch REAL,
  tempo REAL,
  comment TEXT,
  endtype VARCHAR,
  color VARCHAR,
  xmltype VARCHAR,
  xmldata TEXT,
  created TIMESTAMP
);
INSERT INTO items (idx, externalid, title, artists, type, duration, totalduration, fadeduration, amplification, pitch,
    tempo, comment, endtype, color, xmltype, xmldata, created)
  SELECT idx, externalid, title, artists, type, duration, totalduration, fadeduration, amplification, pitch,
    tempo, comment, endtype, color, xmltype, xmldata, created FROM temp;
DROP TABLE temp;

ALTER TABLE playlist_categories RENAME TO subplaylists;

CREATE TABLE temp AS SELECT * FROM playlist;
DROP TABLE playlist;
CREATE TABLE playlist (
  station INT NOT NULL REFERENCES stations,
  subplaylist INT NOT NULL DEFAULT 0,
  slot DATETIME,
  pos INT,
  item INT REFERENCES items,
  duration REAL DEFAULT NULL,
  xmltype VARCHAR DEFAULT NULL,
  xmldata TEXT DEFAULT NULL,
  starttime DATETIME DEFAULT NULL,
  timing VARCHAR DEFAULT NULL,
  fixtime TIME DEFAULT NULL,
  metadata VARCHAR DEFAULT NULL,
  PRIMARY KEY (station, subplaylist, slot, pos)
);
INSERT INTO playlist (station, subplaylist, slot, pos, item, duration, xmltype, xmldata, starttime, timing, fixtime,
    metadata)
  SELECT station, category, slot, pos, item, duration, xmltype, xmldata, starttime, timing, fixtime, metadata FROM temp;
DROP TABLE temp;

CREATE TABLE temp AS SELECT * FROM template_assignment;
DROP TABLE template_assignment;
CREATE TABLE template_assignment (
  station INT NOT NULL REFERENCES stations,
  subplaylist INT NOT NULL DEFAULT 0,
  weekday INT NOT NULL,
  hour INT NOT NULL,
  template INT NOT NULL REFERENCES templates,
  PRIMARY KEY (station, subplaylist, weekday, hour)
);
INSERT INTO template_assignment (station, subplaylist, weekday, hour, template)
  SELECT station, category, weekday, hour, template FROM temp;
DROP TABLE temp;

CREATE INDEX IF NOT EXISTS items_externalid ON items (externalid);
CREATE INDEX IF NOT EXISTS playlist_stationitemslot ON playlist (station, item, slot);
