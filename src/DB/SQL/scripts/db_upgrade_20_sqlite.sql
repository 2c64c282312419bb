PRAGMA defer_foreign_keys = ON;
DROP TABLE item_artists;

CREATE TABLE temp AS SELECT * FROM items;
DROP TABLE items;
CREATE TABLE items (
  idx INTEGER PRIMARY KEY AUTOINCREMENT,
  externalid VARCHAR,
  title VARCHAR,
  artist VARCHAR,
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
  storage INT REFERENCES storages,
  filename VARCHAR,
  xmltype VARCHAR,
  xmldata TEXT,
  created TIMESTAMP,
  updated TIMESTAMP
);
INSERT INTO items (idx, externalid, title, artist, type, duration, totalduration, fadeduration, amplification, pitch,
    tempo, comment, endtype, color, storage, filename, xmltype, xmldata, created)
  SELECT t.idx, t.externalid, t.title, t.artists, t.type, t.duration, t.totalduration, t.fadeduration, t.amplification,
    t.pitch, t.tempo, t.comment, t.endtype, t.color, f.storage, f.filename, t.xmltype, t.xmldata, t.created
  FROM temp t LEFT JOIN item_filenames f ON f.item = t.idx;
DROP TABLE temp;
DROP TABLE item_filenames;

ALTER TABLE item_restrictions ADD COLUMN not_before DATETIME;
ALTER TABLE item_restrictions ADD COLUMN not_after DATETIME;

CREATE TABLE artistgroups (
  idx INT NOT NULL,
  artist VARCHAR NOT NULL
);
