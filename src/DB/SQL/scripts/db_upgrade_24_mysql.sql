#FAILSAFE# ALTER TABLE template_assignment ADD COLUMN `condition` VARCHAR(32) NOT NULL DEFAULT 'Default' AFTER subplaylist;
ALTER TABLE template_assignment MODIFY COLUMN `condition` VARCHAR(32) NOT NULL DEFAULT 'Default';
ALTER TABLE template_assignment DROP PRIMARY KEY, ADD PRIMARY KEY (station, subplaylist, `condition`, weekday, hour);

#FAILSAFE# ALTER TABLE musictemplate_assignment ADD COLUMN `condition` VARCHAR(32) NOT NULL DEFAULT 'Default' AFTER subplaylist;
ALTER TABLE musictemplate_assignment MODIFY COLUMN `condition` VARCHAR(32) NOT NULL DEFAULT 'Default';
ALTER TABLE musictemplate_assignment DROP PRIMARY KEY, ADD PRIMARY KEY (station, subplaylist, `condition`, weekday, hour);

#FAILSAFE# ALTER TABLE transitiontemplate_assignment ADD COLUMN `condition` VARCHAR(32) NOT NULL DEFAULT 'Default' AFTER subplaylist;
ALTER TABLE transitiontemplate_assignment MODIFY COLUMN `condition` VARCHAR(32) NOT NULL DEFAULT 'Default';
ALTER TABLE transitiontemplate_assignment DROP PRIMARY KEY, ADD PRIMARY KEY (station, subplaylist, `condition`, weekday, hour);

#FAILSAFE# ALTER TABLE playlist ADD COLUMN starttime DATETIME DEFAULT NULL;
ALTER TABLE playlist MODIFY COLUMN starttime DATETIME DEFAULT NULL;
#FAILSAFE# ALTER TABLE playlist ADD COLUMN startposition REAL DEFAULT NULL;
ALTER TABLE playlist MODIFY COLUMN startposition REAL DEFAULT NULL;
#FAILSAFE# ALTER TABLE playlist ADD COLUMN stoptime DATETIME DEFAULT NULL;
ALTER TABLE playlist MODIFY COLUMN stoptime DATETIME DEFAULT NULL;
#FAILSAFE# ALTER TABLE items ADD COLUMN level_peak REAL;
ALTER TABLE items MODIFY COLUMN level_peak REAL;
#FAILSAFE# ALTER TABLE items ADD COLUMN level_truepeak REAL;
ALTER TABLE items MODIFY COLUMN level_truepeak REAL;
#FAILSAFE# ALTER TABLE items ADD COLUMN level_loudness REAL;
ALTER TABLE items MODIFY COLUMN level_loudness REAL;
#FAILSAFE# ALTER TABLE items ADD COLUMN options VARCHAR(1024);
ALTER TABLE items MODIFY COLUMN options VARCHAR(1024);
